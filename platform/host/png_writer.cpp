#include "platform/host/png_writer.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/host_files.h"

#if LUM_HAVE_PNG
#include <png.h>

#include "platform/host/shared_library.h"
#endif

namespace pc {

namespace {
constexpr int kScreenshotSlots = 100;

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

#if LUM_HAVE_PNG
// The functions of libpng the writer calls, looked up when the first picture
// is written (host/shared_library.h): most runs write none.
#define LUM_PNG_FUNCTIONS(X)                                                                                  \
  X(png_create_write_struct) X(png_create_info_struct) X(png_destroy_write_struct) X(png_set_longjmp_fn)     \
  X(png_init_io) X(png_set_IHDR) X(png_set_PLTE) X(png_write_info) X(png_write_row) X(png_write_end)

struct PngFunctions {
  static constexpr const char* kName = "libpng";
  static constexpr const char* kSoname = "libpng16.so.16";
  LUM_PNG_FUNCTIONS(LUM_LIBRARY_FUNCTION)
  bool FindIn(const host::SharedLibrary& library, std::string& why) {
    return true LUM_PNG_FUNCTIONS(LUM_LIBRARY_FIND);
  }
};

// libpng reports its errors by a longjmp back to the setjmp below, through
// its own C frames only.
bool Encode(const PngFunctions& lib, const ScreenPicture& p, FILE* file, std::string& error) {
  png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib.png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    lib.png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  const int width = p.width * p.stretch_x, height = p.height * p.stretch_y;
  std::vector<png_byte> row(static_cast<size_t>(width));
  int used = 1;
  for (uint8_t v : p.pixels) used = std::max(used, v + 1);
  png_color colours[256];
  for (int i = 0; i < used; ++i) colours[i] = png_color{p.palette[i].r, p.palette[i].g, p.palette[i].b};
  // What png_jmpbuf() expands to, through the looked-up function.
  if (setjmp(*lib.png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
    lib.png_destroy_write_struct(&png, &info);
    error = "the picture could not be encoded";
    return false;
  }
  lib.png_init_io(png, file);
  lib.png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.png_set_PLTE(png, info, colours, used);
  lib.png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = &p.pixels[size_t(y / p.stretch_y) * p.width];
    for (int x = 0; x < width; ++x) row[size_t(x)] = from[x / p.stretch_x];
    lib.png_write_row(png, row.data());
  }
  lib.png_write_end(png, info);
  lib.png_destroy_write_struct(&png, &info);
  return true;
}
#endif

// The whole picture in a new file beside `path`, synced: its name, or ""
// with error set.
std::string WriteCompleteTemporary(const ScreenPicture& picture, const std::string& path, std::string& error) {
#if LUM_HAVE_PNG
  if (picture.width <= 0 || picture.height <= 0) {
    error = "there is no picture";
    return "";
  }
  const PngFunctions* png = host::LoadLibraryFunctions<PngFunctions>(error);
  if (png == nullptr) return "";
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = std::strerror(errno);
    return "";
  }
  fchmod(fd, 0666 & ~CurrentUmask());  // as a file the user creates, not mkstemp's 0600
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = std::strerror(errno);
    close(fd);
    unlink(temporary.c_str());
    return "";
  }
  bool ok = Encode(*png, picture, file, error);
  if (std::fflush(file) != 0 || fsync(fd) != 0) {
    if (ok) error = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok) return temporary;
  unlink(temporary.c_str());
  return "";
#else
  (void)picture;
  (void)path;
  error = "this lumbasic was built without libpng";
  return "";
#endif
}

// Renames `from` to `to` unless `to` is there: false with EEXIST when it is.
// Where the file system cannot rename so, the name is first claimed by
// creating it exclusively, then the file renamed over the claim.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  const int claim = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (claim < 0) return false;
  close(claim);
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  const int saved = errno;
  unlink(to.c_str());
  errno = saved;
  return false;
}

bool NameTaken(const std::vector<std::string>& names, const char* name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& existing) { return strcasecmp(existing.c_str(), name) == 0; });
}

}  // namespace

bool WritePng(const ScreenPicture& picture, const std::string& path, std::string& error) {
  const std::string temporary = WriteCompleteTemporary(picture, path, error);
  if (temporary.empty()) return false;
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  error = std::strerror(errno);
  unlink(temporary.c_str());
  return false;
}

std::string WriteNextScreenshot(const ScreenPicture& picture, const std::string& directory, std::string& error) {
  const std::string temporary = WriteCompleteTemporary(picture, directory + "/SCREEN", error);
  if (temporary.empty()) return "";
  std::vector<std::string> names;
  host::ListDirectory(directory, names);
  for (int n = 0; n < kScreenshotSlots; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", n);
    // Another case of the name is the same DOS file.
    if (NameTaken(names, name)) continue;
    const std::string path = directory + "/" + name;
    if (RenameWithoutReplacing(temporary, path)) return path;
    if (errno != EEXIST) {
      error = std::strerror(errno);
      break;
    }
  }
  if (error.empty()) error = "SCREEN00.PNG to SCREEN" + std::to_string(kScreenshotSlots - 1) + ".PNG are all taken";
  unlink(temporary.c_str());
  return "";
}

}  // namespace pc
