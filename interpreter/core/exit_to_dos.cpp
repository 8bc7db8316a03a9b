#include "interpreter/core/exit_to_dos.h"

#include "interpreter/core/console.h"
#include "interpreter/host/channels.h"
#include "interpreter/host/speaker.h"

namespace lum {

void ExitInterpreter(Interpreter& in) {
  FlushAllChannels(in);
  UnhookSpeakerTick(in);
  UnhookConsoleInterrupts(in);
  throw ExitToDos{kExitCode};
}

}  // namespace lum
