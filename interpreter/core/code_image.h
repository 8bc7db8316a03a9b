#pragma once
// The interpreter's code segment as machine code sees it: the OsVectorTable
// at 0x0000 and the InterpreterEntryTable at 0x0100 (three bytes per entry,
// at offsets that never move), the two segment words at 0x00F6 and 0x00F8,
// and after them the keyword tables, the ErrorTable, the fixed messages and
// the HelpTexts. Message references everywhere (BasicError::message, the
// Workspace's last-message word 0x04EE) are offsets into this image.
//
// Each service entry is a near jump to a stub between the two tables,
// PUSHF, CALL FAR to the service's native entry, RET, so machine code can
// CALL an entry as it would on DOS; the far addresses are filled in when the
// services are attached (machine_code.cpp). The image ends below
// kFreeCodeStart: from there to the end of the process's memory block the
// code segment is free for the program's own machine code.
#include <cstddef>
#include <cstdint>
#include <span>

#include "interpreter/core/interpreter.h"

namespace lum {

namespace code {
// OsVectorTable.
constexpr uint16_t kProcessEntry = 0x0000;
constexpr uint16_t kClearScreen = 0x0003;
constexpr uint16_t kSetCursor = 0x0006;
constexpr uint16_t kGetCursor = 0x0009;
constexpr uint16_t kSetClock = 0x000C;
constexpr uint16_t kReadClock = 0x000F;
constexpr uint16_t kPollKey = 0x0012;
constexpr uint16_t kExitToDos = 0x0015;
constexpr uint16_t kReturnA = 0x00FA;  // returns at once
constexpr uint16_t kReturnB = 0x00FD;  // returns at once
constexpr uint16_t kCodeSegmentWord = 0x00F6;
constexpr uint16_t kWorkspaceSegmentWord = 0x00F8;
// InterpreterEntryTable.
constexpr uint16_t kColdStart = 0x0100;
constexpr uint16_t kWarmStart = 0x0103;
constexpr uint16_t kRaiseEscape = 0x0106;
constexpr uint16_t kRaiseFollowingMessage = 0x0109;
constexpr uint16_t kPrintFollowingMessage = 0x010C;
constexpr uint16_t kPrintMessageAt = 0x010F;
constexpr uint16_t kCheckProgram = 0x0112;
constexpr uint16_t kClearVariables = 0x0115;
constexpr uint16_t kRunProgram = 0x0118;
constexpr uint16_t kOsCommand = 0x011B;
constexpr uint16_t kChannelRead = 0x011E;
constexpr uint16_t kChannelWrite = 0x0121;
constexpr uint16_t kChannelEof = 0x0124;
constexpr uint16_t kChannelClose = 0x0127;
constexpr uint16_t kEntrySize = 3;
// The process's memory block holds the Workspace and, from this many
// paragraphs on, the code: the image must fit in what is left of it.
constexpr uint16_t kProcessParagraphs = 0x154F;
constexpr uint16_t kCodeParagraphOffset = 0x1000;
constexpr uint32_t kRoomBytes = uint32_t(kProcessParagraphs - kCodeParagraphOffset) * 16;
// Machine code entered by CALL and USR returns here: a trap byte.
constexpr uint16_t kMachineCodeReturn = 0x0018;
// Free for programs: from here up to (not including) kFreeCodeEnd, where
// the process's memory block ends.
constexpr uint16_t kFreeCodeStart = 0x4000;
constexpr uint16_t kFreeCodeEnd = uint16_t(kRoomBytes);
}  // namespace code

// Room for the text of Msg::MachineCodeFault, which is written when raised.
constexpr size_t kMachineCodeFaultTextMax = 47;

// The whole image from offset 0, built once. The segment words are 0 in it.
std::span<const uint8_t> CodeImage();

// Where the tables lie in the image.
uint16_t KeywordTableOffset();
uint16_t ExtensionKeywordTableOffset();
uint16_t ErrorTableOffset();
// HelpTexts: the message offset of the help text of a main token
// (0x80-0xFF) or of an extension token (the byte after 0xFF, 0x80-0xFF);
// every token below 0x80 has the empty text.
uint16_t HelpTextOffset(uint8_t token, bool extension);

// Writes the image into machine memory at in.code_segment, fills the words
// at 0x00F6 (code segment) and 0x00F8 (Workspace segment) and attaches the
// services behind the entries (AttachMachineCode). Once per interpreter.
void InstallCodeImage(Interpreter& in);

}  // namespace lum
