#pragma once
// A shared library opened when its feature is first used, not by the loader
// at start-up. SDL2 brings some fifty libraries with it (X11, Wayland, sound
// servers), libasound and libpng fewer; binding them all cost most of a short
// script's start-up though most runs never open a window, play a sound or
// write a picture. A library once opened stays open for the whole run: the
// threads and handlers it starts may outlive any one user of it.
#include <string>

namespace pc::host {

class SharedLibrary {
 public:
  // Opens the library by its soname (the name its package installs, as
  // "libSDL2-2.0.so.0"); false, with the reason in error ("cannot load
  // `what`: " and the loader's), when it cannot be loaded.
  bool Open(const char* what, const char* soname, std::string& error);

  // Points `function` at the library's function `name`; false, with the
  // reason in error, when the library has none by that name.
  template <typename Function>
  bool Find(const char* name, Function& function, std::string& error) const {
    void* address = Address(name, error);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
  }

 private:
  void* Address(const char* name, std::string& error) const;

  void* handle_ = nullptr;
  const char* soname_ = "";
};

// The members of a table of a library's functions, one per name of a list
// macro: LIST(LUM_LIBRARY_FUNCTION) declares them, and
// `true LIST(LUM_LIBRARY_FIND)` finds them all in `library`, the reason of a
// failure in `why`, which stays empty when all are found.
#define LUM_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
#define LUM_LIBRARY_FIND(name) &&library.Find(#name, name, why)

// A table of functions opened once for the run: `Functions` names its library
// (kName for the user, kSoname for the loader) and finds its members
// (bool FindIn(const SharedLibrary& library, std::string& why)). nullptr,
// with the reason in error, when the library cannot be used.
template <typename Functions>
const Functions* LoadLibraryFunctions(std::string& error) {
  struct Loaded {
    SharedLibrary library;
    Functions functions;
    std::string failure;  // empty when the library is usable

    Loaded() {
      if (library.Open(Functions::kName, Functions::kSoname, failure)) functions.FindIn(library, failure);
    }
  };
  static const Loaded loaded;
  if (!loaded.failure.empty()) {
    error = loaded.failure;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace pc::host
