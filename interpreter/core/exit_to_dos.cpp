#include "interpreter/core/exit_to_dos.h"

#include "interpreter/core/console.h"
#include "interpreter/host/channels.h"

namespace lum {

void ExitInterpreter(Interpreter& in) {
  FlushAllChannels(in);
  UnhookConsoleInterrupts(in);
  throw ExitToDos{kExitCode};
}

}  // namespace lum
