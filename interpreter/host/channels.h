#pragma once
// Byte-level channel operations (buffered channels 5-19 in the channel block
// at FILESEG, unbuffered DOS handles 0-4). The console uses them for *SPOOL
// and *EXEC, the statements BGET#, BPUT#, EOF#, CLOSE# and PRINT#/INPUT#.
#include <cstdint>

#include "interpreter/core/interpreter.h"

namespace lum {

uint8_t ChannelReadByte(Interpreter& in, uint8_t channel);            // "EOF" at the end
void ChannelWriteByte(Interpreter& in, uint8_t channel, uint8_t byte);
bool ChannelAtEnd(Interpreter& in, uint8_t channel);
void CloseChannel(Interpreter& in, uint8_t channel);                  // 0 closes all
// Writes every buffered channel out and closes it: on every way out.
void FlushAllChannels(Interpreter& in);

}  // namespace lum
