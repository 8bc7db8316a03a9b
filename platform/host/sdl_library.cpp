#if LUM_HAVE_SDL2
#include "platform/host/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace pc::sdl {
namespace {

// The name the development package's link would have recorded.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Loaded {
  Functions functions;
  std::string error;  // empty when every function was found
};

Loaded LoadAll() {
  Loaded loaded;
  // Never closed: SDL keeps threads and handlers of its own until the process ends.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    loaded.error = std::string("SDL2 could not be loaded: ") + (why ? why : kLibrary);
    return loaded;
  }
  auto find = [&](auto& field, const char* name) {
    field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(dlsym(library, name));
    if (field == nullptr && loaded.error.empty()) loaded.error = std::string(kLibrary) + " has no " + name;
  };
#define LUM_SDL_FIND(name) find(loaded.functions.name, "SDL_" #name);
  LUM_SDL_FUNCTIONS(LUM_SDL_FIND)
#undef LUM_SDL_FIND
  return loaded;
}

}  // namespace

const Functions* Load(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = LoadAll(); });
  error = loaded.error;
  return loaded.error.empty() ? &loaded.functions : nullptr;
}

}  // namespace pc::sdl
#endif
