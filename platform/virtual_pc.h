#pragma once
// One whole virtual PC for one program: the machine with its timer, speaker
// gate and keyboard controller, the BIOS, DOS with the program's PSP and
// environment, and the host console it is shown on (a terminal, a pipe, or
// a scripted one for tests).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/mouse_driver.h"
#include "platform/bios/rom_bios.h"
#include "platform/bios/speaker_beep.h"
#include "platform/devices/kelvo_card_slot.h"
#include "platform/devices/keyboard_controller.h"
#include "platform/devices/speaker_gate.h"
#include "platform/devices/timer.h"
#include "platform/dos/dos_console.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/file_services.h"
#include "platform/dos/standard_devices.h"
#include "platform/host/display_choice.h"
#include "platform/machine/machine.h"

namespace pc {

struct HostEvent;
struct MouseReport;

struct VirtualPcOptions {
  enum class Console : uint8_t {
    kAuto,      // drawn on the terminal when input and output both are one, else a pipe
    kTerminal,  // the text screen drawn on the output terminal
    kPipe,      // display bytes written as they come
    kScripted,  // keys from scripted_input, display bytes kept in memory
  };
  Console console = Console::kAuto;
  std::string scripted_input;  // typed as through a pipe, then the end of input
  bool virtual_clock = false;  // tests step the clock themselves
  std::optional<uint32_t> initial_ticks;  // default: the ticks since local midnight

  std::string command_tail;              // as at PSP:0081, leading blank included
  std::vector<std::string> environment;  // "NAME=value"; see use_host_environment
  bool use_host_environment = true;
  std::string program_path = "C:\\LUMBASIC.EXE";
  uint16_t conventional_kib = 640;

  std::string audio = "none";  // the speaker's output (LUMBASIC_AUDIO, speaker_audio.h)
  // Where the Kelvo card's state lies, asked at the first access to its
  // ports; none: the slot is empty.
  KelvoCardSlot::MemoryOpener card;
  DisplayChoice display;       // LUMBASIC_DISPLAY, TERM and NO_COLOR (display_choice.h)
  std::string screenshot;      // LUMBASIC_SCREENSHOT: a PNG of the screen when the program ends
  // A mouse driver on INT 33h; unset, there is one on a terminal or window.
  std::optional<bool> mouse;
  std::string printer;  // LUM_PRINTER; empty: LPT1.TXT in drive C:'s directory
  std::string drives;   // LUM_DRIVES ("C=/path,D=/other")
  std::string start_directory;  // C: unless drives maps it; empty: the current directory
  int input_fd = 0;
  int output_fd = 1;

  // The options for the process's own run: the console from the standard
  // descriptors, the printer from LUM_PRINTER, the drives from LUM_DRIVES,
  // the speaker's sound from LUMBASIC_AUDIO, the display from
  // LUMBASIC_DISPLAY, the screenshot at the end from LUMBASIC_SCREENSHOT,
  // and the card shared with the user's other programs unless KELVO=absent.
  static VirtualPcOptions ForProcess(const std::vector<std::string>& arguments);
};

class VirtualPc {
 public:
  // Throws std::invalid_argument (naming the entry) for drives that cannot
  // be mapped, and std::bad_alloc when memory is too small for any program.
  explicit VirtualPc(VirtualPcOptions options);
  ~VirtualPc();
  VirtualPc(const VirtualPc&) = delete;
  VirtualPc& operator=(const VirtualPc&) = delete;

  Machine& machine() { return machine_; }
  uint16_t psp_segment() const { return psp_; }
  uint16_t environment_segment() const { return environment_; }
  StandardDevices& standard_devices() { return *dos_console_; }
  KeyboardController& keyboard() { return keyboard_; }
  TextScreen& screen() { return bios_.video().screen(); }
  DosServices& dos() { return *dos_; }
  FileServices& files() { return *files_; }
  MemoryArena& memory_arena() { return *arena_; }
  Timer& timer() { return timer_; }
  SpeakerGate& speaker() { return speaker_; }
  KelvoCard* card() { return card_slot_.card(); }
  // The clock tests step; nullptr on the host clock.
  VirtualClock* virtual_clock() { return virtual_clock_; }
  // The screen is drawn on the terminal (else display output is the pipe form).
  bool on_terminal() const;

  // Scripted console: the display bytes so far.
  std::string& scripted_output();
  // Writes out display and printer output (every exit path calls it).
  void Flush();
  // At the end of the run: the printer's last bytes written out and its
  // command waited for. False when printed bytes never reached the printer
  // (told on standard error when it failed).
  bool ClosePrinter();
  // The mouse driver, when there is one.
  MouseDriver* mouse() { return mouse_.get(); }
  // Writes the LUMBASIC_SCREENSHOT picture, once; a failure is told on
  // standard error (after the terminal has been given back).
  void WriteExitScreenshot();
  // Writes SCREENnn.PNG into drive C:'s directory (the F12 key); false when
  // it could not.
  bool TakeScreenshot();

 private:
  struct Host;

  void Bell();
  void DrainHostEvents();
  bool AwaitArrivingInput();
  void Handle(const HostEvent& e);
  void HandleMouse(const MouseReport& report);
  void InstallMouse();
  std::optional<int> RunChild(const std::string& path);
  std::string TakeUnreadInput();

  VirtualClock* virtual_clock_ = nullptr;
  Machine machine_;
  Timer timer_;
  SpeakerGate speaker_;
  SpeakerBeep beep_;
  KelvoCardSlot card_slot_;
  KeyboardController keyboard_;
  RomBios bios_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<ConsoleDevice> console_device_;
  std::unique_ptr<DosConsole> dos_console_;
  std::unique_ptr<MemoryArena> arena_;
  std::unique_ptr<DosServices> dos_;
  std::unique_ptr<FileServices> files_;
  std::unique_ptr<MouseDriver> mouse_;
  std::string screenshot_path_;
  std::string screenshot_directory_;
  uint16_t psp_ = 0;
  uint16_t environment_ = 0;
};

}  // namespace pc
