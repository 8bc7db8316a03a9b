// *DIR and "*.": the entries matching a pattern (default "*.LUM"), five to a
// row after the drive letter, each as ":", a directory mark, the 8.3 name
// fields and blanks, as DOS's name parser lays them out.
#include "interpreter/core/console.h"
#include "interpreter/services/dos_calls.h"
#include "interpreter/services/file_names.h"
#include "interpreter/services/star_commands.h"

namespace lum {
namespace {

constexpr uint16_t kTransferArea = 0x0080;
constexpr uint16_t kFoundAttribute = 0x0095;
constexpr uint16_t kFoundName = 0x009E;
constexpr uint16_t kControlBlock = 0x005C;
constexpr uint16_t kNameField = kControlBlock + 1;
constexpr uint16_t kExtensionField = kControlBlock + 9;
constexpr uint16_t kEveryEntry = 0xFFFF;
constexpr uint8_t kDirectoryBit = 0x10;
constexpr int kEntriesPerRow = 5;
constexpr uint16_t kNameWidth = 8, kExtensionWidth = 3;

void PrintField(Interpreter& in, uint16_t at, uint16_t width) {
  for (uint16_t i = 0; i < width; ++i) OutputChar(in, in.ws.Byte(uint16_t(at + i)) & 0x7F);
}

void PrintEntry(Interpreter& in) {
  dos::ParseIntoControlBlock(in, kFoundName, kControlBlock);
  // "." and ".." parse to a blank name: show them as they are.
  if (in.ws.Byte(kNameField) == ' ') {
    for (uint16_t i = 0; i < kNameWidth && in.ws.Byte(uint16_t(kFoundName + i)) != 0; ++i)
      in.ws.SetByte(uint16_t(kNameField + i), in.ws.Byte(uint16_t(kFoundName + i)));
  }
  OutputChar(in, ':');
  OutputChar(in, (in.ws.Byte(kFoundAttribute) & kDirectoryBit) ? '\\' : ' ');
  PrintField(in, kNameField, kNameWidth);
  OutputChar(in, ' ');
  PrintField(in, kExtensionField, kExtensionWidth);
  OutputChar(in, ' ');
}

}  // namespace

void StarCatalogue(Interpreter& in, CommandText& text) {
  const std::string pattern = text.SkipSpaces() == CommandText::kEnd ? "*.LUM" : ParseFileName(text);
  const uint8_t drive = pattern.size() >= 2 && pattern[1] == ':' ? uint8_t(pattern[0] & 0xDF)
                                                                 : uint8_t('A' + dos::CurrentDrive(in));
  dos::SetTransferArea(in, kTransferArea);
  int entries = 0;
  for (dos::Result found = dos::FindFirst(in, pattern, kEveryEntry); found.ok(); found = dos::FindNext(in)) {
    if (entries % kEntriesPerRow == 0) OutputChar(in, drive);
    PrintEntry(in);
    if (++entries % kEntriesPerRow == 0) NewLine(in);
  }
  NewLine(in);
}

}  // namespace lum
