#pragma once
// The text screen in video memory as the BIOS keeps it: cells of character
// and attribute, a cursor per page, and the mode in the BIOS data area. Both
// INT 10h and the DOS console device write through here.
#include <cstdint>

#include "platform/bios/video_modes.h"
#include "platform/machine/memory.h"

namespace pc {

struct CursorPosition {
  uint8_t column = 0;
  uint8_t row = 0;
  bool operator==(const CursorPosition&) const = default;
};

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

class TextScreen {
 public:
  static constexpr uint8_t kDefaultAttribute = 0x07;

  explicit TextScreen(Memory& memory) : memory_(memory) {}

  // Sets the BIOS data for the mode; clears every page unless keep_memory.
  void SetMode(const VideoMode& mode, bool keep_memory = false);
  const VideoMode& mode() const;
  uint8_t columns() const;
  uint8_t rows() const;
  uint8_t active_page() const;
  void SetActivePage(uint8_t page);

  uint32_t CellAddress(uint8_t page, uint8_t row, uint8_t column) const;
  Cell Read(uint8_t page, uint8_t row, uint8_t column) const;
  void Write(uint8_t page, uint8_t row, uint8_t column, Cell cell);

  CursorPosition Cursor(uint8_t page) const;
  uint16_t cursor_shape() const;  // start line high, end line low (INT 10h 01h)
  void SetCursor(uint8_t page, CursorPosition p);

  // Scrolls the window up (lines > 0) or down (lines < 0); 0 blanks it.
  void Scroll(uint8_t page, CursorPosition top_left, CursorPosition bottom_right, int lines,
              uint8_t attribute);

  // Teletype output at the page's cursor: CR, LF and BS move the cursor, the
  // cursor wraps at the line's end and the screen scrolls at the bottom (new
  // lines take blank_attribute). Other bytes are drawn; attribute < 0 keeps
  // the cell's own. Returns false for BEL, which draws nothing.
  bool Teletype(uint8_t page, uint8_t ch, int attribute, uint8_t blank_attribute = kDefaultAttribute);
  void LineFeed(uint8_t page, uint8_t blank_attribute);

 private:
  void WriteCell(uint32_t address, Cell cell);

  Memory& memory_;
};

}  // namespace pc
