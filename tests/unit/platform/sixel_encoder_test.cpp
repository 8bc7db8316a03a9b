// Sixel images of screen pictures, read back by libsixel's sixel2png and
// then libpng: every pixel in its colour, scaled by whole numbers, and a
// strip of rows alone where it belongs.
#include "platform/host/sixel_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if LUM_HAVE_PNG
#include <png.h>
#endif

namespace pc {
namespace {

#if LUM_HAVE_PNG
constexpr const char* kReader = "/usr/bin/sixel2png";

// Width and height stay 0 unless the whole read succeeds. at() checks no bounds, so the tests
// assert the size before they look at a pixel.
struct Decoded {
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb at(unsigned x, unsigned y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
};

// Goes through a temporary directory and the external decoder. A failed conversion or read is not
// reported here: it returns a 0 x 0 picture, which the callers' size checks catch.
Decoded ReadBack(const std::string& sixel) {
  char dir[] = "/tmp/sixeltestXXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  const std::string in = std::string(dir) + "/image.six", out = std::string(dir) + "/image.png";
  std::ofstream(in, std::ios::binary) << sixel;
  Decoded d;
  if (std::system((std::string(kReader) + " -i " + in + " -o " + out + " 2>/dev/null").c_str()) == 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, out.c_str())) {
      image.format = PNG_FORMAT_RGB;
      d.rgb.resize(PNG_IMAGE_SIZE(image));
      if (png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) {
        d.width = image.width;
        d.height = image.height;
      }
    }
  }
  std::system(("rm -rf " + std::string(dir)).c_str());
  return d;
}

// Runs of three equal pixels, shifted from row to row: pixel (12, 8) is (4 + 40) % 7 = 2, green.
// Width 13 leaves a last run of one pixel.
ScreenPicture Sample() {
  ScreenPicture p;
  p.width = 13;
  p.height = 9;
  p.stretch_y = 2;
  p.pixels.resize(size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.pixels[size_t(y) * p.width + x] = uint8_t((x / 3 + y * 5) % 7);
  // Sixel gives colour components as percentages; 0 and 255 are exactly 0% and 100%, so the
  // colours can be compared for equality.
  const Rgb colours[7] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 7; ++i) p.palette[i] = colours[i];
  return p;
}

TEST(SixelEncoder, EveryPixelInItsColourScaledByWholeNumbers) {
  if (access(kReader, X_OK) != 0) GTEST_SKIP() << "libsixel's sixel2png is not installed";
  const ScreenPicture p = Sample();
  std::string out;
  // At scale 2 a pixel is 2 wide and, with stretch_y, 4 tall: 9 rows become 36.
  AppendSixel(p, 2, 0, p.height * 2 * 2, out);
  ASSERT_EQ(out.rfind("\x1bP", 0), 0u);
  const Decoded d = ReadBack(out);
  ASSERT_EQ(d.width, 26u);
  ASSERT_EQ(d.height, 36u);
  for (unsigned y = 0; y < d.height; ++y)
    for (unsigned x = 0; x < d.width; ++x) ASSERT_EQ(d.at(x, y), p.colour(int(x / 2), int(y / 4))) << x << "," << y;
}

TEST(SixelEncoder, AStripOfRowsAlone) {
  if (access(kReader, X_OK) != 0) GTEST_SKIP() << "libsixel's sixel2png is not installed";
  const ScreenPicture p = Sample();
  std::string out;
  AppendSixel(p, 1, 5, 7, out);  // output rows 5-11: picture rows 2-5
  const Decoded d = ReadBack(out);
  ASSERT_EQ(d.width, 13u);
  ASSERT_EQ(d.height, 7u);
  // The strip starts in the lower half of a stretched row: y = 0 gives 5 / 2 = 2, y = 1 gives 3,
  // and y = 6 gives 5.
  for (unsigned y = 0; y < d.height; ++y)
    for (unsigned x = 0; x < d.width; ++x) ASSERT_EQ(d.at(x, y), p.colour(int(x), int((y + 5) / 2))) << x << "," << y;
  std::string none;
  // The picture has 9 * 2 = 18 output rows, 0 to 17, so 18 is the first one outside.
  AppendSixel(p, 1, 18, 4, none);  // past the picture: nothing
  EXPECT_EQ(none, "");
}
#endif

}  // namespace
}  // namespace pc
