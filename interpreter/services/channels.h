#pragma once
// Byte-level channel operations (buffered channels 5-19 in the channel block
// at FILESEG, unbuffered DOS handles 0-4). The console uses them for *SPOOL
// and *EXEC, the statements BGET#, BPUT#, EOF#, CLOSE# and PRINT#/INPUT#.
// A channel is the 16-bit channel number; 5-19 must be open, 0-4 go to DOS.
#include <cstdint>
#include <functional>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"

namespace lum {

uint8_t ChannelReadByte(Interpreter& in, uint16_t channel);            // "EOF" at the end
void ChannelWriteByte(Interpreter& in, uint16_t channel, uint8_t byte);
bool ChannelAtEnd(Interpreter& in, uint16_t channel);
void CloseChannel(Interpreter& in, uint16_t channel);                  // 0 closes all
// Writes every buffered channel out and closes it: on every way out. A
// channel whose bytes could not all be written is handed to `failed` while
// its handle is still open (so that the caller can name its file); every
// other channel is written out all the same.
using ChannelFailure = std::function<void(uint16_t channel, const BasicError& error)>;
void FlushAllChannels(Interpreter& in, const ChannelFailure& failed = {});

// PTR#, EXT# and PTR#= of a buffered channel ("Channel" for any other).
uint32_t ChannelPointer(Interpreter& in, uint16_t channel);
uint32_t ChannelExtent(Interpreter& in, uint16_t channel);
void SetChannelPointer(Interpreter& in, uint16_t channel, int32_t position);  // "-ve PTR" below 0

// OPENIN, OPENOUT, OPENUP on a name already parsed: the channel, or 0 when
// DOS refuses (no error is raised).
enum class OpenMode : uint8_t { Input, Output, Update };
uint16_t OpenChannel(Interpreter& in, const std::string& name, OpenMode mode);
// The same, for *EXEC, *SPOOL and *TYPE: a refusal raises the DOS error.
uint16_t OpenChannelOrRaise(Interpreter& in, const std::string& name, OpenMode mode);

// "#" and a channel factor, as BGET#, BPUT#, EOF#, EXT#, PTR# and CLOSE#
// take it ("Missing #" without the "#"). The channel keeps 16 bits, so 261
// is not taken for channel 5.
uint16_t EvaluateHashChannel(Interpreter& in);

}  // namespace lum
