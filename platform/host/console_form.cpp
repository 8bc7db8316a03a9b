#include "platform/host/console_form.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pc {

ConsoleForm ConsoleForm::ForDescriptors(int input_fd, int output_fd) {
  ConsoleForm form;
  form.raw_keyboard = isatty(input_fd) != 0;
  // A terminal that says it is dumb moves no cursor and shows no colour.
  const char* term = std::getenv("TERM");
  const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
  form.full_screen = form.raw_keyboard && isatty(output_fd) != 0 && !dumb;
  return form;
}

}  // namespace pc
