#include "platform/host/console_form.h"

#include <unistd.h>

namespace pc {

ConsoleForm ConsoleForm::ForDescriptors(int input_fd, int output_fd) {
  ConsoleForm form;
  form.raw_keyboard = isatty(input_fd) != 0;
  form.full_screen = form.raw_keyboard && isatty(output_fd) != 0;
  return form;
}

}  // namespace pc
