#pragma once
// A screen picture as a sixel image: its colours as the image's colour
// registers, each pixel scaled up by whole numbers, bands of six rows run-
// length encoded. The image's pixels that are not set stay as the terminal
// had them (the background is not painted), so that a strip of rows can be
// drawn over an image drawn before.
#include <string>

#include "platform/bios/screen_picture.h"

namespace pc {

// Appends the DCS ... ST of the picture at `scale` times its stretched
// size, of its output rows [first_row, first_row + rows) (counted at that
// size; nothing when none of them is in the picture).
void AppendSixel(const ScreenPicture& picture, int scale, int first_row, int rows, std::string& out);

}  // namespace pc
