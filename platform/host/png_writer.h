#pragma once
// Screen pictures as PNG files (through libpng): palette images at the
// picture's size times its stretch, so that the file looks as the screen
// does. The file is written under a temporary name beside the target and
// renamed over it once complete: a reader never sees half a picture.
#include <string>

#include "platform/bios/screen_picture.h"

namespace pc {

// True when written; otherwise error says why.
bool WritePng(const ScreenPicture& picture, const std::string& path, std::string& error);

// The first of SCREEN00.PNG to SCREEN99.PNG (DOS names) that is not in
// directory, as a full path; empty when all are taken.
std::string NextScreenshotPath(const std::string& directory);

}  // namespace pc
