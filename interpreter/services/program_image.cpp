#include "interpreter/services/program_image.h"

#include "interpreter/core/program_store.h"

namespace lum {
namespace {

constexpr uint32_t kWorkspaceEnd = 0x10000;
constexpr uint8_t kCarriageReturn = 0x0D;

}  // namespace

std::optional<uint16_t> MeasureLoadedProgram(const Workspace& ws, uint16_t page, uint32_t count) {
  const uint32_t end = uint32_t(page) + count;
  uint32_t line = page;
  while (line < end) {
    const uint8_t length = ws.Byte(uint16_t(line));
    if (length == 0) {
      if (line + kEndMarkerSize >= kWorkspaceEnd) return std::nullopt;  // TOP must be an address
      return uint16_t(line + kEndMarkerSize);
    }
    if (line + length > end || ws.Byte(uint16_t(line + length - 1)) != kCarriageReturn) return std::nullopt;
    line += length;
  }
  return std::nullopt;
}

}  // namespace lum
