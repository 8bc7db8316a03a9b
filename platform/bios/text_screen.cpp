/*
 * Keeps the text screen wholly in the machine's memory: mode, size, active page and cursors in the
 * BIOS data area, the cells at the mode's segment. The object holds no copy, so a call sees
 * whatever a program has written there itself. SetMode has to run first, since the other methods
 * take their dimensions from the fields it fills. Teletype draws a cell, moves the cursor and
 * hands line ends to LineFeed, which scrolls at the bottom.
 */
#include "platform/bios/text_screen.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/bios_data_area.h"

namespace pc {

namespace {
uint8_t Byte(const Memory& m, uint16_t off) { return m.Read8(bda::kSegment, off); }
}  // namespace

void TextScreen::SetMode(const VideoMode& mode, bool keep_memory) {
  Memory& m = memory_;
  m.Write8(bda::kSegment, bda::kVideoMode, mode.number);
  m.Write16(bda::kSegment, bda::kColumns, mode.columns);
  m.Write16(bda::kSegment, bda::kPageSize, mode.page_bytes);
  m.Write16(bda::kSegment, bda::kPageStart, 0);
  m.Write8(bda::kSegment, bda::kActivePage, 0);
  m.Write8(bda::kSegment, bda::kRowsMinusOne, uint8_t(mode.rows - 1));
  m.Write16(bda::kSegment, bda::kCrtcPort, mode.number == 7 ? 0x3B4 : 0x3D4);
  m.Write16(bda::kSegment, bda::kCursorShape, 0x0607);
  // All eight cursor slots are cleared, even when the mode has fewer pages.
  for (int page = 0; page < 8; ++page) m.Write16(bda::kSegment, uint16_t(bda::kCursorPositions + 2 * page), 0);
  if (keep_memory || !mode.text) return;
  // Every page blank: the cells written in place, then told once.
  const uint32_t base = Linear(mode.segment, 0);
  const uint32_t bytes = uint32_t(mode.page_bytes) * mode.pages;
  uint8_t* cells = m.data() + base;
  for (uint32_t i = 0; i < bytes; i += 2) {
    cells[i] = ' ';
    cells[i + 1] = kDefaultAttribute;
  }
  m.NoteWritten(base, bytes);
}

const VideoMode& TextScreen::mode() const {
  const VideoMode* mode = FindVideoMode(Byte(memory_, bda::kVideoMode));
  // The mode byte lies in memory that programs can write, so an unknown number falls back to mode
  // 3 instead of giving a null reference.
  return mode ? *mode : *FindVideoMode(3);
}

uint8_t TextScreen::columns() const { return uint8_t(memory_.Read16(bda::kSegment, bda::kColumns)); }
uint8_t TextScreen::rows() const { return uint8_t(Byte(memory_, bda::kRowsMinusOne) + 1); }
uint8_t TextScreen::active_page() const { return Byte(memory_, bda::kActivePage); }

void TextScreen::SetActivePage(uint8_t page) {
  const VideoMode& m = mode();
  // A page the mode lacks is ignored, so the page number and the page start keep agreeing.
  if (page >= m.pages) return;
  memory_.Write8(bda::kSegment, bda::kActivePage, page);
  memory_.Write16(bda::kSegment, bda::kPageStart, uint16_t(page * m.page_bytes));
}

// The offset counts two bytes a cell from the page's start. In mode 3, page 1, row 2, column 5 it
// is 1000h + (2 * 80 + 5) * 2 = 114Ah. Row and column are not checked here, so callers keep them
// on the screen.
uint32_t TextScreen::CellAddress(uint8_t page, uint8_t row, uint8_t column) const {
  const VideoMode& m = mode();
  return Linear(m.segment, uint16_t(page * m.page_bytes + (row * columns() + column) * 2));
}

Cell TextScreen::Read(uint8_t page, uint8_t row, uint8_t column) const {
  const uint32_t a = CellAddress(page, row, column);
  return Cell{memory_.Read8(a), memory_.Read8(a + 1)};
}

void TextScreen::Write(uint8_t page, uint8_t row, uint8_t column, Cell cell) {
  WriteCell(CellAddress(page, row, column), cell);
}

// Video memory is the screen's own: written in place, told to no observer.
void TextScreen::WriteCell(uint32_t address, Cell cell) {
  uint8_t* const at = memory_.data() + address;
  at[0] = cell.character;
  at[1] = cell.attribute;
}

CursorPosition TextScreen::Cursor(uint8_t page) const {
  // The mask keeps the slot within the eight cursor words; the column is the low byte and the row
  // the high one.
  const uint16_t w = memory_.Read16(bda::kSegment, uint16_t(bda::kCursorPositions + 2 * (page & 7)));
  return CursorPosition{uint8_t(w), uint8_t(w >> 8)};
}

uint16_t TextScreen::cursor_shape() const { return memory_.Read16(bda::kSegment, bda::kCursorShape); }

void TextScreen::SetCursor(uint8_t page, CursorPosition p) {
  memory_.Write16(bda::kSegment, uint16_t(bda::kCursorPositions + 2 * (page & 7)), uint16_t(p.row << 8 | p.column));
}

void TextScreen::Scroll(uint8_t page, CursorPosition tl, CursorPosition br, int lines, uint8_t attribute) {
  const int right = std::min<int>(br.column, columns() - 1);
  const int bottom = std::min<int>(br.row, rows() - 1);
  const int left = tl.column, top = tl.row;
  // After clamping, a window that starts beyond the screen or is inverted has no cells left.
  if (left > right || top > bottom) return;
  const int height = bottom - top + 1;
  // With height 25, a count of 0, 30 or -25 becomes 25, so no row finds a source inside the window
  // and all are blanked.
  if (lines == 0 || lines >= height || -lines >= height) lines = height;  // blank the window
  const bool up = lines > 0;
  const int n = up ? lines : -lines;
  // Whole rows of cells move at once: this runs for every line a program prints.
  uint8_t* const origin = memory_.data() + CellAddress(page, 0, uint8_t(left));
  const size_t stride = size_t(columns()) * 2, width = size_t(right - left + 1) * 2;
  for (int i = 0; i < height; ++i) {
    // Rows are filled in the direction the text moves, so each source is read before it is
    // overwritten. Scrolling rows 0-24 up by 1 copies row 1 to 0, then 2 to 1, and blanks row 24;
    // scrolling down starts at row 24.
    const int row = up ? top + i : bottom - i;
    const int source = up ? row + n : row - n;
    uint8_t* to = origin + row * stride;
    if (up ? source <= bottom : source >= top) {
      std::memmove(to, origin + source * stride, width);
    } else {
      for (size_t b = 0; b < width; b += 2) {
        to[b] = ' ';
        to[b + 1] = attribute;
      }
    }
  }
}

void TextScreen::LineFeed(uint8_t page, uint8_t blank_attribute) {
  CursorPosition c = Cursor(page);
  if (c.row + 1 < rows()) {
    ++c.row;
    SetCursor(page, c);
  } else {
    // The cursor is not stored again: it stays on its row while the text moves up beneath it.
    Scroll(page, {0, 0}, {uint8_t(columns() - 1), uint8_t(rows() - 1)}, 1, blank_attribute);
  }
}

bool TextScreen::Teletype(uint8_t page, uint8_t ch, int attribute, uint8_t blank_attribute) {
  CursorPosition c = Cursor(page);
  switch (ch) {
    case 0x07:
      return false;
    case 0x08:
      if (c.column > 0) --c.column;
      SetCursor(page, c);
      return true;
    case 0x0D:
      c.column = 0;
      SetCursor(page, c);
      return true;
    case 0x0A:
      LineFeed(page, blank_attribute);
      return true;
    default:
      break;
  }
  const uint8_t width = columns();
  const uint32_t cell = CellAddress(page, c.row, c.column);
  const uint8_t old_attribute = memory_.Read8(cell + 1);
  WriteCell(cell, Cell{ch, attribute < 0 ? old_attribute : uint8_t(attribute)});
  // The column is stored before LineFeed, which reads the cursor afresh. At column 79 of 80 the
  // count reaches 80, so the next character goes to column 0 of the following line.
  if (++c.column >= width) {
    c.column = 0;
    SetCursor(page, c);
    LineFeed(page, blank_attribute);
  } else {
    SetCursor(page, c);
  }
  return true;
}

}  // namespace pc
