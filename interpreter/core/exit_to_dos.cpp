#include "interpreter/core/exit_to_dos.h"

#include "interpreter/core/console.h"
#include "interpreter/services/channels.h"
#include "interpreter/services/speaker.h"
#include "platform/dos/process_exit.h"
#include "platform/machine/machine.h"

namespace lum {

void ExitInterpreter(Interpreter& in) {
  FlushAllChannels(in, in.channel_lost);
  UnhookConsoleInterrupts(in);
  UnhookSpeakerTick(in);
  const int code = ExitCodeOf(in);
  pc::Registers r;
  r.ah() = 0x4C;
  r.al() = uint8_t(code);
  in.machine.Interrupt(0x21, r);
  // DOS does not come back from 4Ch; should a machine without DOS do so,
  // the process still ends here.
  throw pc::ProcessExit{code};
}

}  // namespace lum
