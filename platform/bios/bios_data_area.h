#pragma once
// Offsets in the BIOS data area at 0040:0000 that the virtual BIOS keeps, as
// programs that read them directly expect.
#include <cstdint>

namespace pc::bda {

constexpr uint16_t kSegment = 0x0040;
constexpr uint16_t kEquipment = 0x0010;       // word
constexpr uint16_t kMemorySizeKib = 0x0013;   // word
constexpr uint16_t kKeyboardFlags = 0x0017;   // byte: shift, ctrl, alt, locks
constexpr uint16_t kKeyBufferHead = 0x001A;   // word: offset in this segment
constexpr uint16_t kKeyBufferTail = 0x001C;
constexpr uint16_t kKeyBufferDefault = 0x001E;  // 16 words up to 0x003E
constexpr uint16_t kVideoMode = 0x0049;       // byte
constexpr uint16_t kColumns = 0x004A;         // word
constexpr uint16_t kPageSize = 0x004C;        // word: bytes per page
constexpr uint16_t kPageStart = 0x004E;       // word: offset of the active page
constexpr uint16_t kCursorPositions = 0x0050;  // 8 words: column low, row high
constexpr uint16_t kCursorShape = 0x0060;     // word: end line low, start line high
constexpr uint16_t kActivePage = 0x0062;      // byte
constexpr uint16_t kCrtcPort = 0x0063;        // word
constexpr uint16_t kTickCount = 0x006C;       // dword
constexpr uint16_t kMidnightFlag = 0x0070;    // byte
constexpr uint16_t kBreakFlag = 0x0071;       // byte: bit 7 set by Ctrl-Break
constexpr uint16_t kKeyBufferStart = 0x0080;  // word
constexpr uint16_t kKeyBufferEnd = 0x0082;    // word
constexpr uint16_t kRowsMinusOne = 0x0084;    // byte

// Ticks in a day: the count rolls over to 0 here.
constexpr uint32_t kTicksPerDay = 0x1800B0;

}  // namespace pc::bda
