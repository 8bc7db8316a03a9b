#pragma once
// SDL2, loaded when the first window opens rather than when lumbasic
// starts: the library brings some fifty more with it (X11, Wayland, the
// sound servers), whose loading and linking would otherwise be paid by every
// run, window or not. Only built with SDL2's headers (LUM_HAVE_SDL2).
#include <SDL.h>

#include <string>

namespace pc::sdl {

// Every SDL function the window uses, by its name without "SDL_".
#define LUM_SDL_FUNCTIONS(X)                                                                                       \
  X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer) X(DestroyTexture) X(DestroyWindow)         \
  X(GetError) X(GetRendererOutputSize) X(Init) X(LockTexture) X(PollEvent) X(PushEvent) X(Quit) X(RenderClear)      \
  X(RenderCopy) X(RenderPresent) X(SetHint) X(SetRenderDrawColor) X(SetWindowSize) X(ShowWindow) X(UnlockTexture)  \
  X(WaitEvent)

struct Functions {
#define LUM_SDL_FIELD(name) decltype(&SDL_##name) name = nullptr;
  LUM_SDL_FUNCTIONS(LUM_SDL_FIELD)
#undef LUM_SDL_FIELD
};

// The functions, loaded on the first call and kept for the rest of the run;
// nullptr, with the reason in `error`, when the library or one of them is
// not to be had.
const Functions* Load(std::string& error);

}  // namespace pc::sdl
