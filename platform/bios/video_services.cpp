/*
 * Answers INT 10h by sorting on AH and passing the registers' values to the text screen and the
 * graphics screen. Results go back in the same registers, and a function number without a case
 * leaves them untouched. A mode set goes to both screens, because text in a graphics mode is kept
 * as cells beside the pixels.
 */
#include "platform/bios/video_services.h"

#include "platform/bios/bios_data_area.h"
#include "platform/bios/graphics_text.h"

namespace pc {

VideoServices::VideoServices(Machine& machine) : machine_(machine), screen_(machine.memory()), graphics_(machine.memory()) {
  // The machine starts in mode 3, so the data area is filled before the vector can lead anyone
  // here.
  screen_.SetMode(*FindVideoMode(3));
  machine_.SetVector(0x10, machine_.AddNativeEntry([this](Registers& r) { Dispatch(r); }));
}

void VideoServices::WriteCells(Registers& r, bool with_attribute) {
  // The BIOS writes CX cells from the cursor on, through the following rows,
  // and leaves the cursor where it was.
  const uint8_t page = r.bh();
  const CursorPosition c = screen_.Cursor(page);
  const uint32_t cells = uint32_t(screen_.columns()) * screen_.rows();
  // Counting cells in one running index carries a run across row ends. From row 24, column 78 of
  // an 80 x 25 screen the index is 1998, so CX = 5 writes two cells and stops at 2000, short of
  // the next page.
  uint32_t index = uint32_t(c.row) * screen_.columns() + c.column;
  for (uint16_t n = r.cx(); n > 0 && index < cells; --n, ++index) {
    const auto row = uint8_t(index / screen_.columns());
    const auto column = uint8_t(index % screen_.columns());
    // Reading the cell first preserves its attribute for function 0Ah.
    Cell cell = screen_.Read(page, row, column);
    cell.character = r.al();
    if (with_attribute) cell.attribute = r.bl();
    screen_.Write(page, row, column, cell);
  }
}

void VideoServices::Dispatch(Registers& r) {
  switch (r.ah()) {
    case 0x00:
      // Bit 7 of AL is not part of the mode number but asks to keep the memory: 83h sets mode 3
      // without clearing.
      if (const VideoMode* mode = FindVideoMode(r.al() & 0x7F)) {
        screen_.SetMode(*mode, r.al() & 0x80);
        graphics_.SetMode(*mode, r.al() & 0x80);
      }
      break;
    case 0x01:
      machine_.memory().Write16(bda::kSegment, bda::kCursorShape, r.cx());
      break;
    case 0x02:
      screen_.SetCursor(r.bh(), CursorPosition{r.dl(), r.dh()});
      break;
    case 0x03: {
      const CursorPosition c = screen_.Cursor(r.bh());
      r.dh() = c.row;
      r.dl() = c.column;
      r.cx() = machine_.memory().Read16(bda::kSegment, bda::kCursorShape);
      break;
    }
    case 0x05:
      screen_.SetActivePage(r.al());
      break;
    case 0x06:
    case 0x07: {
      // The sign carries the direction: AL = 2 gives 2 for function 06h and -2 for 07h, while 0
      // blanks the window in either.
      const int lines = r.al() == 0 ? 0 : (r.ah() == 0x06 ? r.al() : -int(r.al()));
      screen_.Scroll(screen_.active_page(), {r.cl(), r.ch()}, {r.dl(), r.dh()}, lines, r.bh());
      break;
    }
    case 0x08: {
      const CursorPosition c = screen_.Cursor(r.bh());
      const Cell cell = screen_.Read(r.bh(), c.row, c.column);
      r.al() = cell.character;
      r.ah() = cell.attribute;
      break;
    }
    case 0x09:
    case 0x0A:
      WriteCells(r, r.ah() == 0x09);
      break;
    case 0x0C:
      // Bit 7 asks for XOR only where a pixel has fewer than 8 bits; in a 256-colour mode it
      // belongs to the colour.
      graphics_.Write(r.cx(), r.dx(), r.al(), (r.al() & 0x80) && graphics_.layout() &&
                                                  graphics_.layout()->bits_per_pixel < 8);
      break;
    case 0x0D: {
      // What is shown there: the text printed over the pixels first.
      const int text = TextPixel(screen_, screen_.mode(), r.cx(), r.dx());
      // A negative value means no text covers the pixel, so the frame buffer answers; a position
      // without a pixel gives FFh.
      const int colour = text >= 0 ? text : graphics_.Read(r.cx(), r.dx());
      r.al() = colour == GraphicsScreen::kNoPixel ? 0xFF : uint8_t(colour);
      break;
    }
    case 0x0E:
      // The -1 keeps the colours already in the cell. The bell may be unset, and then BEL passes
      // silently.
      if (!screen_.Teletype(screen_.active_page(), r.al(), -1) && bell_) bell_();
      break;
    case 0x0F:
      r.al() = machine_.memory().Read8(bda::kSegment, bda::kVideoMode);
      r.ah() = screen_.columns();
      r.bh() = screen_.active_page();
      break;
    default:
      break;
  }
}

}  // namespace pc
