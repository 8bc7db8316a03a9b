// Screen and graphics keywords. They draw nothing themselves: each writes a
// short byte sequence through the lowest level of the character output, so
// the bytes also reach the printer and a *SPOOL file and never move COUNT.
// MODE and POINT( call the BIOS video service directly.
#include <initializer_list>

#include "interpreter/core/console.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/functions.h"
#include "interpreter/exec/statements.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint8_t kClgCode = 0x10;
constexpr uint8_t kGcolCode = 0x12;
constexpr uint8_t kPlotCode = 0x19;
constexpr uint8_t kPlotMove = 4;
constexpr uint8_t kPlotDraw = 5;

void OutputBytes(Interpreter& in, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) OutputChar(in, b);
}

// "PLOT k, x, y" written as 19h k x-low x-high y-low y-high.
void OutputPlot(Interpreter& in, uint8_t k, int32_t x, int32_t y) {
  OutputBytes(in, {kPlotCode, k, uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8)});
}

void PlotWithCode(Interpreter& in, uint8_t k) {
  const int32_t x = EvaluateInteger(in);
  ExpectComma(in);
  const int32_t y = EvaluateInteger(in);
  OutputPlot(in, k, x, y);
}

}  // namespace

void StatementMode(Interpreter& in) {
  const int32_t mode = EvaluateInteger(in);
  in.ws.SetByte(ws::kCount, 0);
  pc::Registers r;
  r.ah() = 0x00;
  r.al() = uint8_t(mode);
  in.machine.Interrupt(0x10, r);
}

void StatementClg(Interpreter& in) { OutputChar(in, kClgCode); }

// Only bits 0-2 (the colour) and bit 7 (background) of n matter.
void StatementColour(Interpreter& in) {
  const uint8_t n = uint8_t(EvaluateInteger(in)) & 0x87;
  const uint8_t code = uint8_t(((n & 0x80) ? 40 : 30) + (n & 7));
  OutputBytes(in, {0x1B, '[', uint8_t('0' + code / 10), uint8_t('0' + code % 10), 'm'});
}

void StatementGcol(Interpreter& in) {
  const int32_t action = EvaluateInteger(in);
  ExpectComma(in);
  const int32_t colour = EvaluateInteger(in);
  OutputBytes(in, {kGcolCode, uint8_t(action), uint8_t(colour)});
}

void StatementPlot(Interpreter& in) {
  const int32_t k = EvaluateInteger(in);
  ExpectComma(in);
  PlotWithCode(in, uint8_t(k));
}

void StatementMove(Interpreter& in) { PlotWithCode(in, kPlotMove); }
void StatementDraw(Interpreter& in) { PlotWithCode(in, kPlotDraw); }

// POINT(x, y): the BIOS pixel colour; 255 (no such pixel) reads as -1. The
// coordinates are also left in the parameter area, as the DOS program did.
void FunctionPoint(Interpreter& in) {
  const int32_t x = EvaluateInteger(in);
  ExpectComma(in);
  const int32_t y = EvaluateInteger(in);
  ExpectCloseBracket(in);
  in.ws.SetWord(ws::kSoundBlock, uint16_t(x));
  in.ws.SetWord(ws::kSoundBlock + 2, uint16_t(y));
  pc::Registers r;
  r.ah() = 0x0D;
  r.bh() = 0;
  r.cx() = uint16_t(x);
  r.dx() = uint16_t(y);
  in.machine.Interrupt(0x10, r);
  ReturnInteger(in, r.al() == 0xFF ? -1 : r.al());
}

}  // namespace lum
