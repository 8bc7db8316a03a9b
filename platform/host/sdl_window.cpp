#include "platform/host/sdl_window.h"

#if LUM_HAVE_SDL2
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/host/cp437.h"
#include "platform/host/key_decoder.h"
#include "platform/host/shared_library.h"
#endif

namespace pc {

#if LUM_HAVE_SDL2
namespace {

// The functions of SDL2 the window calls, looked up in libSDL2 when the
// first window opens: lumbasic is not linked with it (host/shared_library.h).
#define LUM_SDL_FUNCTIONS(X)                                                                                \
  X(SDL_CreateRenderer) X(SDL_CreateTexture) X(SDL_CreateWindow) X(SDL_DestroyRenderer)                     \
  X(SDL_DestroyTexture) X(SDL_DestroyWindow) X(SDL_GetCurrentVideoDriver) X(SDL_GetError)                   \
  X(SDL_GetRendererOutputSize) X(SDL_Init) X(SDL_LockTexture) X(SDL_PollEvent) X(SDL_PushEvent) X(SDL_Quit) \
  X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_SetHint) X(SDL_SetRenderDrawColor)        \
  X(SDL_SetWindowSize) X(SDL_ShowWindow) X(SDL_UnlockTexture) X(SDL_WaitEvent)

struct SdlFunctions {
  static constexpr const char* kName = "SDL2";
  static constexpr const char* kSoname = "libSDL2-2.0.so.0";
  LUM_SDL_FUNCTIONS(LUM_LIBRARY_FUNCTION)
  bool FindIn(const host::SharedLibrary& library, std::string& why) {
    return true LUM_SDL_FUNCTIONS(LUM_LIBRARY_FIND);
  }
};

const char* NameOr(const char* name, const char* otherwise) { return name ? name : otherwise; }

// Pictures narrower than this open the window at twice their size.
constexpr int kSmallWidth = 400;
constexpr uint8_t kEsc = 0x1B;

struct SpecialKey {
  SDL_Keycode key;
  uint8_t ascii;
  uint8_t scan;
};
constexpr SpecialKey kSpecialKeys[] = {
    {SDLK_RETURN, 0x0D, 0x1C}, {SDLK_KP_ENTER, 0x0D, 0x1C}, {SDLK_BACKSPACE, 0x08, 0x0E},
    {SDLK_TAB, 0x09, 0x0F},    {SDLK_UP, 0, 0x48},          {SDLK_DOWN, 0, 0x50},
    {SDLK_LEFT, 0, 0x4B},      {SDLK_RIGHT, 0, 0x4D},       {SDLK_HOME, 0, 0x47},
    {SDLK_END, 0, 0x4F},       {SDLK_PAGEUP, 0, 0x49},      {SDLK_PAGEDOWN, 0, 0x51},
    {SDLK_INSERT, 0, 0x52},    {SDLK_DELETE, 0, 0x53},      {SDLK_F1, 0, 0x3B},
    {SDLK_F2, 0, 0x3C},        {SDLK_F3, 0, 0x3D},          {SDLK_F4, 0, 0x3E},
    {SDLK_F5, 0, 0x3F},        {SDLK_F6, 0, 0x40},          {SDLK_F7, 0, 0x41},
    {SDLK_F8, 0, 0x42},        {SDLK_F9, 0, 0x43},          {SDLK_F10, 0, 0x44},
    {SDLK_F11, 0, 0x85},       {SDLK_F12, 0, 0x86}};

// The PC's button bit for an SDL button: left 1, right 2, middle 4.
uint8_t PcButton(uint8_t sdl) {
  switch (sdl) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

class SdlWindow final : public WindowView {
 public:
  SdlWindow(const SdlFunctions& sdl, HostEventQueue& events) : sdl_(sdl), events_(events) {}
  ~SdlWindow() override {
    stop_ = true;
    WakeWindowThread();
    if (thread_.joinable()) thread_.join();
  }

  bool Start(std::string& error) {
    std::unique_lock lock(mutex_);
    thread_ = std::thread([this] { Run(); });
    started_.wait(lock, [this] { return start_done_; });
    error = start_error_;
    return start_error_.empty();
  }

  void Show(const ScreenPicture& picture) override {
    {
      std::lock_guard lock(mutex_);
      pending_ = picture;
      has_pending_ = true;
    }
    WakeWindowThread();
  }

 private:
  // The window thread sleeps until SDL has an event for it; a new picture
  // or the end is one too.
  void WakeWindowThread() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    sdl_.SDL_PushEvent(&wake);
  }

  void FinishStart(const std::string& error) {
    std::lock_guard lock(mutex_);
    start_error_ = error;
    start_done_ = true;
    started_.notify_all();
  }

  void Run() {
    // lumbasic handles its signals itself.
    sdl_.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl_.SDL_Init(SDL_INIT_VIDEO) != 0) {
      FinishStart(sdl_.SDL_GetError());
      return;
    }
    // With no display to reach, SDL falls back to drivers that draw into
    // memory: a window there is shown to no one, and the screen would be
    // lost. That is no display.
    const std::string driver = NameOr(sdl_.SDL_GetCurrentVideoDriver(), "none");
    if (driver == "offscreen" || driver == "dummy" || driver == "none") {
      FinishStart("no display to show it on; SDL2's video driver is " + driver);
      sdl_.SDL_Quit();
      return;
    }
    window_ = sdl_.SDL_CreateWindow("LUM BASIC", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 400,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    renderer_ = window_ ? sdl_.SDL_CreateRenderer(window_, -1, 0) : nullptr;
    if (renderer_ == nullptr) {
      FinishStart(sdl_.SDL_GetError());
      Close();
      return;
    }
    FinishStart("");
    // The window is drawn again only when there is something new to show
    // (a picture, or the window exposed or resized): an idle window costs
    // nothing.
    while (!stop_) {
      SDL_Event e;
      if (sdl_.SDL_WaitEvent(&e)) {
        do {
          Handle(e);
        } while (sdl_.SDL_PollEvent(&e));
      }
      if (TakePicture()) stale_ = true;
      if (stale_) Present();
      stale_ = false;
    }
    Close();
  }

  void Close() {
    if (texture_) sdl_.SDL_DestroyTexture(texture_);
    if (renderer_) sdl_.SDL_DestroyRenderer(renderer_);
    if (window_) sdl_.SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    sdl_.SDL_Quit();
  }

  // True when there was a new picture.
  bool TakePicture() {
    {
      std::lock_guard lock(mutex_);
      if (!has_pending_) return false;
      std::swap(shown_, pending_);
      has_pending_ = false;
    }
    const ScreenPicture& p = shown_;
    if (texture_ == nullptr || p.width != texture_width_ || p.height != texture_height_) {
      if (texture_) sdl_.SDL_DestroyTexture(texture_);
      texture_ = sdl_.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
      texture_width_ = p.width;
      texture_height_ = p.height;
      if (!visible_) {
        // The first picture decides the window's size.
        const int k = p.width * p.stretch_x < kSmallWidth ? 2 : 1;
        sdl_.SDL_SetWindowSize(window_, p.width * p.stretch_x * k, p.height * p.stretch_y * k);
        sdl_.SDL_ShowWindow(window_);
        visible_ = true;
      }
    }
    if (texture_ == nullptr) return true;
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl_.SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return true;
    for (int y = 0; y < p.height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
      for (int x = 0; x < p.width; ++x) row[x] = p.colour(x, y).packed();
    }
    sdl_.SDL_UnlockTexture(texture_);
    stretch_x_ = p.stretch_x;
    stretch_y_ = p.stretch_y;
    return true;
  }

  // Where the picture goes in the window: the largest whole-number scale
  // that fits, centred (smaller than the picture only in a tiny window).
  SDL_Rect Destination() const {
    int w = 0, h = 0;
    sdl_.SDL_GetRendererOutputSize(renderer_, &w, &h);
    const int pw = texture_width_ * stretch_x_, ph = texture_height_ * stretch_y_;
    SDL_Rect r{0, 0, pw, ph};
    const int k = std::min(w / std::max(pw, 1), h / std::max(ph, 1));
    if (k >= 1) {
      r.w = pw * k;
      r.h = ph * k;
    } else {
      const double f = std::min(double(w) / pw, double(h) / ph);
      r.w = std::max(1, int(pw * f));
      r.h = std::max(1, int(ph * f));
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
  }

  void Present() {
    sdl_.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_.SDL_RenderClear(renderer_);
    if (texture_) {
      const SDL_Rect to = Destination();
      sdl_.SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    }
    sdl_.SDL_RenderPresent(renderer_);
  }

  void Mouse(int x, int y) {
    if (texture_ == nullptr) return;
    const SDL_Rect to = Destination();
    const int column = std::clamp(int(int64_t(x - to.x) * texture_width_ / std::max(to.w, 1)), 0, texture_width_ - 1);
    const int row = std::clamp(int(int64_t(y - to.y) * texture_height_ / std::max(to.h, 1)), 0, texture_height_ - 1);
    events_.Push(HostEvent::Mouse(MouseReport{column, row, buttons_, texture_width_, texture_height_}));
  }

  void Key(const SDL_KeyboardEvent& k) {
    for (const SpecialKey& s : kSpecialKeys) {
      if (s.key == k.keysym.sym) {
        events_.Push(HostEvent::Key(s.ascii, s.scan));
        return;
      }
    }
    if (k.keysym.sym == SDLK_ESCAPE) {
      events_.Push(HostEvent::Key(kEsc, KeyboardController::kEscapeScan, true));
      return;
    }
    // Ctrl and a letter: its control code (Ctrl-C is Ctrl-Break); other
    // characters arrive as text.
    if ((k.keysym.mod & KMOD_CTRL) && k.keysym.sym >= SDLK_a && k.keysym.sym <= SDLK_z) {
      const auto code = uint8_t(k.keysym.sym - SDLK_a + 1);
      if (code == 0x03) {
        events_.Push(HostEvent::Of(HostEvent::Kind::kCtrlBreak, 0, true));
      } else {
        events_.Push(HostEvent::Key(code, ScanCodeFor(code)));
      }
    }
  }

  void Text(const char* utf8) {
    for (const auto* s = reinterpret_cast<const uint8_t*>(utf8); *s;) {
      char32_t c = *s++;
      const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      c &= more ? (0x3F >> more) : 0x7F;
      for (int i = 0; i < more && (*s & 0xC0) == 0x80; ++i) c = (c << 6) | (*s++ & 0x3F);
      if (auto ch = UnicodeToCp437(c)) events_.Push(HostEvent::Key(*ch, ScanCodeFor(*ch)));
    }
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        events_.Push(HostEvent::Of(HostEvent::Kind::kClose, 0, true));
        break;
      case SDL_KEYDOWN:
        Key(e.key);
        break;
      case SDL_TEXTINPUT:
        Text(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        Mouse(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
        buttons_ |= PcButton(e.button.button);
        Mouse(e.button.x, e.button.y);
        break;
      case SDL_MOUSEBUTTONUP:
        buttons_ &= uint8_t(~PcButton(e.button.button));
        Mouse(e.button.x, e.button.y);
        break;
      case SDL_WINDOWEVENT:
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        stale_ = true;  // exposed, resized, shown, or the renderer's pixels lost
        break;
      default:
        break;
    }
  }

  const SdlFunctions& sdl_;
  HostEventQueue& events_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable started_;
  bool start_done_ = false;
  std::string start_error_;
  ScreenPicture pending_, shown_;
  bool has_pending_ = false;
  // The window thread's own.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0, stretch_x_ = 1, stretch_y_ = 1;
  bool visible_ = false;
  bool stale_ = true;  // the window's pixels are not the picture's
  uint8_t buttons_ = 0;  // the PC's bits of the buttons down
};

}  // namespace
#endif

std::unique_ptr<WindowView> WindowView::Open(HostEventQueue& events, std::string& error) {
#if LUM_HAVE_SDL2
  const SdlFunctions* sdl = host::LoadLibraryFunctions<SdlFunctions>(error);
  if (sdl == nullptr) return nullptr;
  auto window = std::make_unique<SdlWindow>(*sdl, events);
  if (!window->Start(error)) return nullptr;
  return window;
#else
  (void)events;
  error = "this lumbasic was built without SDL2";
  return nullptr;
#endif
}

}  // namespace pc
