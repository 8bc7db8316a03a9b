#include "interpreter/core/exit_to_dos.h"

#include "interpreter/core/console.h"
#include "interpreter/services/channels.h"
#include "interpreter/services/speaker.h"
#include "platform/bios/keyboard_services.h"
#include "platform/dos/process_exit.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {
void LeaveThroughDos(Interpreter& in) {
  FlushAllChannels(in, in.channel_lost);
  UnhookConsoleInterrupts(in);
  UnhookSpeakerTick(in);
  pc::Registers r;
  r.ah() = 0x4C;
  r.al() = uint8_t(ExitCodeOf(in));
  in.machine.Interrupt(0x21, r);
}
}  // namespace

void ExitInterpreter(Interpreter& in) {
  try {
    LeaveThroughDos(in);
  } catch (const pc::EndOfInput&) {
    // A program pointed DOS's vector at a key wait, which meets the end of
    // the input again on the way out, or at nothing at all: the way out is
    // taken all the same.
  } catch (const BasicError&) {
  }
  // DOS does not come back from 4Ch; should a machine without DOS do so,
  // the process still ends here.
  throw pc::ProcessExit{ExitCodeOf(in)};
}

}  // namespace lum
