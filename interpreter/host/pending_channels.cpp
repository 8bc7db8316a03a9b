// Channel operations until the channel layer lands: every use is an error
// that says the channel is not open, and there is nothing to flush.
#include "interpreter/core/errors.h"
#include "interpreter/host/channels.h"

namespace lum {

uint8_t ChannelReadByte(Interpreter&, uint8_t) { RaiseError(222, Msg::Channel); }
void ChannelWriteByte(Interpreter&, uint8_t, uint8_t) { RaiseError(222, Msg::Channel); }
bool ChannelAtEnd(Interpreter&, uint8_t) { RaiseError(222, Msg::Channel); }
void CloseChannel(Interpreter&, uint8_t) {}
void FlushAllChannels(Interpreter&) {}

}  // namespace lum
