#pragma once
// How the console meets the host, decided once, from the two standard
// descriptors. The screen is drawn on the terminal (its alternate screen,
// full-screen) only when the keyboard and the output are both terminals
// (and TERM is not "dumb"); in every other case the output takes the pipe
// form, exactly the bytes of DOS display output, even when it is a terminal. A keyboard that is a terminal
// is read raw whatever the output is, so that Enter, Esc, the arrows and F1
// work as keys.
namespace pc {

struct ConsoleForm {
  bool raw_keyboard = false;  // input is a terminal: raw mode, its key sequences decoded
  bool full_screen = false;   // the screen drawn on the output terminal

  static ConsoleForm ForDescriptors(int input_fd, int output_fd);
};

}  // namespace pc
