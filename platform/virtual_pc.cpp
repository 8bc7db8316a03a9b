#include "platform/virtual_pc.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/process_exit.h"
#include "platform/dos/program_segment.h"
#include "platform/host/child_process.h"
#include "platform/host/console_form.h"
#include "platform/host/host_event_queue.h"
#include "platform/host/input_reader.h"
#include "platform/host/key_decoder.h"
#include "platform/host/pipe_display.h"
#include "platform/host/piped_input_relay.h"
#include "platform/host/png_writer.h"
#include "platform/host/printer_output.h"
#include "platform/host/screen_renderer.h"
#include "platform/host/shared_kelvo_card.h"
#include "platform/host/sdl_window.h"
#include "platform/host/signals.h"
#include "platform/host/speaker_audio.h"
#include "platform/host/terminal_session.h"
#include "platform/host/user_notice.h"

namespace pc {

namespace {
// DOS and its buffers sit below this; the arena of free memory starts here.
constexpr uint16_t kFirstMcb = 0x0100;
// Output that waits longer than this is written even while the program runs.
constexpr uint64_t kFlushIntervalNs = 50'000'000;
// Keys handed to the keyboard controller at a time; the rest wait in the queue.
constexpr size_t kKeyboardBacklog = 64;
// The terminal is redrawn at most this often while the program runs.
constexpr uint64_t kRedrawIntervalNs = 16'000'000;
// A look at the keyboard waits at most this long for input that is already
// waiting on the input but not yet read by the reader thread.
constexpr std::chrono::milliseconds kArrivalWaitLimit{200};
// The key that takes a screenshot (F12), as it arrives: 00h and its scan code.
constexpr KeyEvent kScreenshotKey{0x00, 0x86};

std::unique_ptr<Clock> MakeClock(const VirtualPcOptions& o, VirtualClock*& virtual_clock) {
  if (!o.virtual_clock) return std::make_unique<HostClock>();
  auto clock = std::make_unique<VirtualClock>();
  virtual_clock = clock.get();
  return clock;
}

// The options may force the display's form; the keyboard is always what
// the input descriptor is.
ConsoleForm ChooseForm(const VirtualPcOptions& o) {
  ConsoleForm form = ConsoleForm::ForDescriptors(o.input_fd, o.output_fd);
  if (o.console == VirtualPcOptions::Console::kTerminal) form.full_screen = true;
  if (o.console == VirtualPcOptions::Console::kPipe) form.full_screen = false;
  return form;
}

std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

VirtualPcOptions VirtualPcOptions::ForProcess(const std::vector<std::string>& arguments) {
  VirtualPcOptions o;
  o.command_tail = CommandTailFromArguments(arguments);
  if (const char* printer = std::getenv("LUM_PRINTER")) o.printer = printer;
  if (const char* drives = std::getenv("LUM_DRIVES")) o.drives = drives;
  const char* audio = std::getenv("LUMBASIC_AUDIO");
  o.audio = audio ? audio : "";
  // A card that cannot be shared (the directory is not safe) is not there:
  // another card of lumbasic's own would not be the one midires drives.
  o.card = [] {
    std::string error;
    return OpenSharedKelvoCard(error);
  };
  o.display = DisplayChoice::From(std::getenv("LUMBASIC_DISPLAY"), std::getenv("TERM"), std::getenv("NO_COLOR"));
  if (const char* screenshot = std::getenv("LUMBASIC_SCREENSHOT")) o.screenshot = screenshot;
  return o;
}

// Everything on the host side of the console.
struct VirtualPc::Host {
  bool scripted = false;
  ConsoleForm form;
  int input_fd = 0;
  HostEventQueue events;
  std::unique_ptr<TerminalSession> terminal;
  std::unique_ptr<DisplaySink> display;
  PipeDisplay* pipe = nullptr;  // when display is a pipe
  ScreenRenderer* renderer = nullptr;  // when display is the terminal
  TerminalGraphics* graphics = nullptr;  // the renderer's, for graphics modes
  CapturedDisplay* captured = nullptr;
  std::unique_ptr<PrinterOutput> printer;
  std::unique_ptr<InputReader> reader;
  std::unique_ptr<SpeakerAudio> speaker_audio;
  std::unique_ptr<WindowView> window;
  std::unique_ptr<ScreenComposer> window_composer;
  ScreenPicture window_picture;
  uint64_t last_flush_ns = 0;
  bool screenshot_written = false;

  // A piped input's decoder may have read bytes of its own already (what a
  // SHELL child left unread).
  void StartReader(std::unique_ptr<InputDecoder> decoder = nullptr) {
    if (!decoder && form.raw_keyboard) decoder = std::make_unique<TerminalKeyDecoder>();
    if (!decoder) decoder = std::make_unique<PipeKeyDecoder>();
    reader = std::make_unique<InputReader>(input_fd, std::move(decoder), events, SignalPipeFd());
  }

  // The bell for the user at the keyboard: with the screen drawn, on it;
  // with the output redirected, on the keyboard's own terminal, so that the
  // output keeps only the bytes of DOS display output.
  void RingBell() {
    if (renderer) {
      renderer->Bell();
    } else if (terminal) {
      terminal->RingBell();
    }
  }
};

VirtualPc::VirtualPc(VirtualPcOptions o)
    : machine_(MakeClock(o, virtual_clock_)),
      timer_(machine_),
      speaker_(machine_, timer_),
      beep_(machine_, speaker_),
      card_slot_(machine_, o.card),
      keyboard_(machine_),
      bios_(machine_, keyboard_, o.initial_ticks.value_or(TimerTick::TicksSinceLocalMidnight())),
      host_(std::make_unique<Host>()) {
  Host& h = *host_;
  h.scripted = o.console == VirtualPcOptions::Console::kScripted;
  if (!h.scripted) {
    if (o.display.kind == DisplayChoice::Kind::kWindow) {
      std::string error;
      h.window = WindowView::Open(h.events, error);
      if (!h.window)
        std::fprintf(stderr, "lumbasic: LUMBASIC_DISPLAY: no window (%s); the screen is shown without one\n",
                     error.c_str());
    }
    h.form = ChooseForm(o);
    // The window is the screen and its keyboard: the terminal it was
    // started from stays the user's.
    if (h.window) h.form = ConsoleForm{};
  }
  // The mouse's reports come from the window, or from a terminal that is
  // both the keyboard and the screen.
  const bool mouse_reports = h.window || (h.form.raw_keyboard && h.form.full_screen);
  if (o.mouse.value_or(mouse_reports)) InstallMouse();
  if (h.window)
    h.window_composer =
        std::make_unique<ScreenComposer>(machine_.memory(), screen(), bios_.video().graphics(), mouse_.get());
  h.events.SetNotify([this] { machine_.RequestAttention(); });
  timer_.SetQuietTicks(bios_.tick().QuietTicks());
  h.speaker_audio = std::make_unique<SpeakerAudio>(machine_, speaker_, [spec = o.audio] { return AudioOutput::Open(spec); });
  machine_.AddHostInputPollHook([this] { DrainHostEvents(); });
  machine_.SetIdleWaiter([this](uint64_t deadline) { host_->events.WaitUntil(machine_.clock(), deadline); });
  machine_.SetArrivalWaiter([this] { return AwaitArrivingInput(); });

  if (h.scripted) {
    auto captured = std::make_unique<CapturedDisplay>();
    h.captured = captured.get();
    h.display = std::move(captured);
    PipeKeyDecoder decoder;
    std::vector<HostEvent> events;
    for (char c : o.scripted_input) decoder.Feed(uint8_t(c), events);
    events.push_back(HostEvent::Of(HostEvent::Kind::kEndOfInput));
    for (const HostEvent& e : events) h.events.Push(e);
  } else {
    InstallSignalHandlers();
    h.input_fd = o.input_fd;
    if (h.form.raw_keyboard || h.form.full_screen)
      h.terminal = std::make_unique<TerminalSession>(o.input_fd, o.output_fd, h.form.full_screen);
    if (h.form.full_screen) {
      auto renderer = std::make_unique<ScreenRenderer>(screen(), o.output_fd, o.display.colour);
      h.renderer = renderer.get();
      auto graphics = std::make_unique<TerminalGraphics>(
          std::make_unique<ScreenComposer>(machine_.memory(), screen(), bios_.video().graphics(), mouse_.get()),
          o.display, o.output_fd, machine_.clock());
      if (h.form.raw_keyboard) graphics->SetAttributesRequest([this] { host_->terminal->AskAttributes(); });
      h.graphics = graphics.get();
      renderer->AttachGraphics(std::move(graphics));
      h.display = std::move(renderer);
    } else if (h.window && isatty(o.output_fd)) {
      h.display = std::make_unique<DiscardedDisplay>();  // the window shows the screen
    } else {
      auto pipe = std::make_unique<PipeDisplay>(o.output_fd);
      h.pipe = pipe.get();
      h.display = std::move(pipe);
    }
    // Keys come from the window, not from the terminal it was started from.
    if (!h.window || !isatty(o.input_fd)) h.StartReader();
  }
  machine_.AddIdleHook([this] { Flush(); });
  // A frame held back for the terminal wakes an idle program's machine.
  machine_.AddDeadlineSource([this] { return host_->graphics ? host_->graphics->held_frame_due() : Machine::kNever; });
  machine_.AddPollHook([this] {
    const bool drawn = host_->renderer || host_->window;
    if (!drawn && !(host_->pipe && host_->pipe->has_pending())) return;
    const uint64_t now = machine_.clock().NowNs();
    if (now - host_->last_flush_ns >= (drawn ? kRedrawIntervalNs : kFlushIntervalNs)) Flush();
  });

  DriveMap drives =
      DriveMap::FromSpec(o.drives, o.start_directory.empty() ? CurrentDirectory() : o.start_directory);
  screenshot_path_ = o.screenshot;
  screenshot_directory_ = drives.Root(DriveMap::kDriveC);
  h.printer = std::make_unique<PrinterOutput>(o.printer, drives.Root(DriveMap::kDriveC) + "/LPT1.TXT");
  console_device_ = std::make_unique<ConsoleDevice>(screen(), *h.display);
  console_device_->SetBell([this] { Bell(); });
  bios_.video().SetBell([this] { Bell(); });
  console_device_->AttachGraphics(bios_.video().graphics());
  dos_console_ = std::make_unique<DosConsole>(machine_, bios_.keyboard(), *console_device_, *h.printer);
  const auto top = uint16_t(std::min<uint32_t>(o.conventional_kib, 640) * 64);
  arena_ = std::make_unique<MemoryArena>(machine_.memory(), kFirstMcb, top);
  dos_ = std::make_unique<DosServices>(machine_, *dos_console_, *arena_);
  files_ = std::make_unique<FileServices>(machine_.memory(), std::move(drives), *dos_console_);
  dos_->SetFileServices([this](Registers& r) { return files_->Dispatch(r); });

  const std::vector<std::string> environment = o.use_host_environment ? HostEnvironment() : o.environment;
  if (!h.scripted)
    dos_->SetExec(CommandProcessor(environment), [this](const std::string& path) { return RunChild(path); });
  const ProgramSegment program =
      CreateProgramSegment(machine_, *arena_, o.command_tail, environment, o.program_path);
  psp_ = program.psp;
  environment_ = program.environment;
  dos_->SetCurrentProcess(psp_);
}

VirtualPc::~VirtualPc() {
  host_->reader.reset();  // the reader thread must stop before the queue goes
  try {
    WriteExitScreenshot();
    Flush();
  } catch (const ProcessExit&) {
  }
}

void VirtualPc::InstallMouse() {
  mouse_ = std::make_unique<MouseDriver>(machine_, screen());
  mouse_->SetInUse([this] {
    if (host_->terminal) host_->terminal->SetMouseReporting(true);
  });
}

void VirtualPc::HandleMouse(const MouseReport& report) {
  if (!mouse_) return;
  if (report.columns > 0 && report.rows > 0) {
    mouse_->Report((report.column + 0.5) / report.columns, (report.row + 0.5) / report.rows, report.buttons);
  } else if (host_->renderer) {
    const auto [fx, fy] = host_->renderer->ScreenPointAt(report.column, report.row);
    mouse_->Report(fx, fy, report.buttons);
  }
}

namespace {
ScreenPicture PictureOf(VirtualPc& pc, RomBios& bios, const MouseDriver* mouse) {
  ScreenComposer composer(pc.machine().memory(), pc.screen(), bios.video().graphics(), mouse);
  ScreenPicture picture;
  composer.Compose(picture);
  return picture;
}
}  // namespace

void VirtualPc::WriteExitScreenshot() {
  if (screenshot_path_.empty() || host_->screenshot_written) return;
  host_->screenshot_written = true;
  std::string error;
  if (WritePng(PictureOf(*this, bios_, mouse_.get()), screenshot_path_, error)) return;
  TellUser("LUMBASIC_SCREENSHOT: cannot write " + screenshot_path_ + ": " + error);
}

bool VirtualPc::TakeScreenshot() {
  std::string error;
  return !WriteNextScreenshot(PictureOf(*this, bios_, mouse_.get()), screenshot_directory_, error).empty();
}

bool VirtualPc::on_terminal() const { return host_->form.full_screen; }

std::string& VirtualPc::scripted_output() {
  static std::string none;
  return host_->captured ? host_->captured->bytes() : none;
}

void VirtualPc::Flush() {
  host_->last_flush_ns = machine_.clock().NowNs();
  if (host_->printer) host_->printer->Flush();
  Host& h = *host_;
  if (h.window && h.window_composer->Compose(h.window_picture)) h.window->Show(h.window_picture);
  if (h.terminal && !h.terminal->active()) return;  // given back for good
  h.display->Flush();
}

bool VirtualPc::ClosePrinter() {
  host_->printer->Close();
  return !host_->printer->lost();
}

// The DOS layer has already made sure the path is the command processor's.
std::optional<int> VirtualPc::RunChild(const std::string& path) {
  Flush();
  Host& h = *host_;
  h.reader.reset();  // the child reads the keyboard now
  if (h.terminal) h.terminal->Suspend();
  ChildResult result;
  if (h.form.raw_keyboard) {
    result = RunChildProcess(path, {}, files_->CurrentHostDirectory());
    h.StartReader();
  } else {
    // Piped input: the lines BASIC has not taken yet are the child's, and
    // what it leaves of them is BASIC's again.
    PipedInputRelay relay(h.input_fd, TakeUnreadInput());
    result = RunChildProcess(path, {}, files_->CurrentHostDirectory(), relay.child_input());
    auto decoder = std::make_unique<PipeKeyDecoder>();
    std::vector<HostEvent> back;
    for (char c : relay.TakeBack()) decoder->Feed(uint8_t(c), back);
    for (const HostEvent& e : back) h.events.Push(e);
    h.StartReader(std::move(decoder));
  }
  if (h.terminal) h.terminal->Resume();
  if (h.renderer) h.renderer->Invalidate();
  if (!result.started) return std::nullopt;
  return result.exit_code;
}

// Every key of piped input that BASIC has not taken, as the bytes that
// typed it, oldest first: in the BIOS's buffer, waiting at the keyboard, and
// decoded but not yet handed over. The end of the input and whatever else
// was queued stay for later.
std::string VirtualPc::TakeUnreadInput() {
  std::string bytes;
  for (uint16_t key : bios_.keyboard().TakeAll()) AppendPipeBytes(KeyEvent{uint8_t(key), uint8_t(key >> 8)}, false, bytes);
  for (const KeyboardController::Undelivered& u : keyboard_.TakePending()) AppendPipeBytes(u.key, u.ctrl_break, bytes);
  std::vector<HostEvent> kept;
  HostEvent e;
  while (host_->events.TryPop(e)) {
    if (e.kind == HostEvent::Kind::kKey || e.kind == HostEvent::Kind::kCtrlBreak)
      AppendPipeBytes(e.key, e.kind == HostEvent::Kind::kCtrlBreak, bytes);
    else if (e.kind != HostEvent::Kind::kEndOfInput)  // the input itself says so again
      kept.push_back(e);
  }
  for (const HostEvent& k : kept) host_->events.Push(k);
  return bytes;
}

// The BIOS beep on the speaker; the terminal's own bell rings as well unless
// the speaker is heard on a sound device, which would ring it twice.
void VirtualPc::Bell() {
  beep_.Start();
  if (host_->renderer && !host_->speaker_audio->heard()) host_->renderer->Bell();
}

void VirtualPc::DrainHostEvents() {
  std::vector<HostEvent> urgent;
  host_->events.TakeUrgent(urgent);
  for (const HostEvent& e : urgent) Handle(e);
  // The rest in order, as fast as the keyboard takes them.
  HostEvent e;
  while (keyboard_.pending() < kKeyboardBacklog && host_->events.TryPop(e)) Handle(e);
}

// Bytes already on the input (a line of a pipe, a key typed on the terminal)
// are the program's even while the reader thread has not run yet. Bytes not
// yet written are not waited for, nor anything after the end of input.
bool VirtualPc::AwaitArrivingInput() {
  Host& h = *host_;
  if (!h.reader || keyboard_.input_ended()) return false;
  return h.events.AwaitArrival([&h] { return h.reader->InputWaiting(); }, kArrivalWaitLimit);
}

void VirtualPc::Handle(const HostEvent& e) {
  switch (e.kind) {
    case HostEvent::Kind::kKey:
      if (e.key == kScreenshotKey) {
        if (!TakeScreenshot()) Bell();
        break;
      }
      keyboard_.Press(e.key, e.urgent);
      break;
    case HostEvent::Kind::kCtrlBreak:
      keyboard_.PressCtrlBreak(e.urgent);
      break;
    case HostEvent::Kind::kEndOfInput:
      keyboard_.SetEndOfInput();
      break;
    case HostEvent::Kind::kSignal:
      throw TerminationSignal{e.signal};
    case HostEvent::Kind::kResize:
      if (host_->renderer) host_->renderer->Invalidate();
      break;
    case HostEvent::Kind::kRefusedKey:
      host_->RingBell();
      break;
    case HostEvent::Kind::kMouse:
      HandleMouse(e.mouse);
      break;
    case HostEvent::Kind::kTerminalAnswer:
      if (host_->graphics) host_->graphics->SetSixel(e.signal == 1);
      break;
    case HostEvent::Kind::kClose:
      // The window's keys can never come again, and its user wants out now:
      // the interpreter leaves from wherever it is, as at the end of piped
      // input (its files written out, its own exit code).
      keyboard_.SetEndOfInput();
      throw EndOfInput();
  }
}

}  // namespace pc
