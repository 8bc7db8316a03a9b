/*
 * Measures each row before converting it, so trailing blanks are never appended, then joins the
 * rows up to the last used one.
 */
#include "platform/host/screen_text.h"

#include <vector>

#include "platform/host/cp437.h"

namespace pc {

std::string ScreenAsText(const TextScreen& screen) {
  if (!screen.mode().text) return {};
  const uint8_t page = screen.active_page();
  std::vector<std::string> rows;
  size_t last_used = 0;
  for (uint8_t row = 0; row < screen.rows(); ++row) {
    uint8_t used = 0;  // columns up to the last one not blank
    for (uint8_t column = 0; column < screen.columns(); ++column) {
      const uint8_t ch = screen.Read(page, row, column).character;
      // A character of 0 counts as blank too.
      if (ch != ' ' && ch != 0) used = uint8_t(column + 1);
    }
    std::string text;
    for (uint8_t column = 0; column < used; ++column) AppendCp437AsUtf8(screen.Read(page, row, column).character, text);
    // Counts the row about to be pushed: text only in rows 0 and 4 gives 5, keeping the blank rows
    // between.
    if (used != 0) last_used = rows.size() + 1;
    rows.push_back(std::move(text));
  }
  std::string out;
  for (size_t i = 0; i < last_used; ++i) out += rows[i] + "\n";
  return out;
}

}  // namespace pc
