#include "platform/bios/video_palette.h"

namespace pc {

namespace {
// The 6-bit DAC levels of the 16 colours; brown has the halved green.
constexpr uint8_t kTextDac[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The mode 13h default beyond the 16 colours: a grey ramp, then nine rings
// of 24 hues (three intensities, each at three saturations), then black.
constexpr uint8_t kGreyRamp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
constexpr uint8_t kHueLevels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

constexpr uint8_t Scale(uint8_t dac) { return uint8_t(dac * 255 / 63); }
constexpr Rgb FromDac(uint8_t r, uint8_t g, uint8_t b) { return Rgb{Scale(r), Scale(g), Scale(b)}; }

// A ring of 24 hues from blue: red rises, blue falls, green rises, red
// falls, blue rises, green falls; each step one of the five levels.
void HueRing(const uint8_t (&level)[5], Rgb* out) {
  int rgb[3] = {0, 0, 4};  // level indices of red, green, blue
  // Which component moves in each of the six legs, and which way.
  constexpr int kLegs[6][2] = {{0, 1}, {2, -1}, {1, 1}, {0, -1}, {2, 1}, {1, -1}};
  int n = 0;
  for (const auto& leg : kLegs) {
    for (int step = 0; step < 4; ++step) {
      out[n++] = FromDac(level[rgb[0]], level[rgb[1]], level[rgb[2]]);
      rgb[leg[0]] += leg[1];
    }
  }
}

Palette Build(const uint8_t* (*pick)(int), int count) {
  Palette p{};
  for (int i = 0; i < count; ++i) {
    const uint8_t* dac = pick(i);
    p[i] = FromDac(dac[0], dac[1], dac[2]);
  }
  return p;
}

const uint8_t* TextDac(int i) { return kTextDac[i]; }

Palette Vga256() {
  Palette p = Build(TextDac, 16);
  for (int i = 0; i < 16; ++i) p[16 + i] = FromDac(kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]);
  for (int ring = 0; ring < 9; ++ring) HueRing(kHueLevels[ring], &p[32 + 24 * ring]);
  return p;  // 248-255 stay black
}

// CGA pixel values through the palette registers the BIOS programs.
Palette Cga(std::initializer_list<int> colours) {
  Palette p{};
  int i = 0;
  for (int c : colours) p[i++] = TextColour(uint8_t(c));
  return p;
}
}  // namespace

Rgb TextColour(uint8_t colour) {
  const uint8_t* dac = kTextDac[colour & 15];
  return FromDac(dac[0], dac[1], dac[2]);
}

const Palette& ModePalette(const VideoMode& mode) {
  static const Palette text = Build(TextDac, 16);
  static const Palette cga_colour = Cga({0, 11, 13, 15});  // black, light cyan, light magenta, white
  static const Palette cga_grey = Cga({0, 11, 12, 15});    // mode 05h: light cyan, light red, white
  static const Palette cga_mono = Cga({0, 15});
  static const Palette vga = Vga256();
  switch (mode.number) {
    case 0x04:
      return cga_colour;
    case 0x05:
      return cga_grey;
    case 0x06:
      return cga_mono;
    case 0x13:
      return vga;
    default:
      return text;
  }
}

}  // namespace pc
