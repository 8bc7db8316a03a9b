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

// Writes the picture as the first of SCREEN00.PNG to SCREEN99.PNG (DOS
// names) that directory does not hold in any case, and returns its full
// path; empty, with error set, when it cannot. The name is claimed as the
// finished file takes it, so two programs taking screenshots in the same
// moment each get a name of their own.
std::string WriteNextScreenshot(const ScreenPicture& picture, const std::string& directory, std::string& error);

}  // namespace pc
