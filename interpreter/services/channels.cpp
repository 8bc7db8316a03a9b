// The channel block at FILESEG: 15 control blocks of 16 bytes (channel 5
// first), then 15 buffers of 256 bytes, the buffer of channel h at
// 256 * (h - 4). Each buffer holds one aligned 256-byte block of its file, so
// a byte inside the current block costs no DOS call.
#include "interpreter/services/channels.h"

#include <cstring>

#include "interpreter/core/errors.h"
#include "interpreter/core/workspace.h"
#include "interpreter/services/dos_calls.h"
#include "platform/machine/machine.h"

namespace lum {
namespace {

constexpr uint16_t kFirstBuffered = 5;
constexpr uint16_t kChannelLimit = 20;
constexpr uint16_t kControlBlockSize = 16;
constexpr uint16_t kBufferSize = 256;
constexpr uint8_t kSet = 0xFF;

constexpr uint8_t kErrorNegativePtr = 200;
constexpr uint8_t kErrorChannel = 222;
constexpr uint8_t kErrorEof = 254;
constexpr uint8_t kErrorDiskFull = 255;

// One control block, read and written in place in the channel block.
class ControlBlock {
 public:
  ControlBlock(uint8_t* block, uint8_t* channel_block) : b_(block), channels_(channel_block) {}

  bool at_end() const { return b_[0] == kSet; }
  void set_at_end(bool on) { b_[0] = on ? kSet : 0; }
  bool open() const { return b_[1] == kSet; }
  bool valid() const { return b_[2] == kSet; }
  void set_valid(bool on) { b_[2] = on ? kSet : 0; }
  bool dirty() const { return b_[3] == kSet; }
  void set_dirty(bool on) { b_[3] = on ? kSet : 0; }
  uint32_t length() const { return Get32(4); }
  void set_length(uint32_t v) { Put32(4, v); }
  uint32_t base() const { return Get32(8); }
  void set_base(uint32_t v) { Put32(8, v); }
  uint16_t offset() const { return uint16_t(b_[12] | (b_[13] << 8)); }
  void set_offset(uint16_t v) { b_[12] = uint8_t(v), b_[13] = uint8_t(v >> 8); }
  uint16_t buffer_address() const { return uint16_t(b_[14] | (b_[15] << 8)); }
  uint8_t* buffer() const { return channels_ + buffer_address(); }
  uint32_t position() const { return base() + offset(); }

  void Open(uint16_t channel, uint32_t length) {
    std::memset(b_, 0, kControlBlockSize);
    b_[1] = kSet;
    const uint16_t address = uint16_t(kBufferSize * (channel - 4));
    b_[14] = uint8_t(address), b_[15] = uint8_t(address >> 8);
    set_length(length);
    set_at_end(length == 0);
  }
  void Free() { std::memset(b_, 0, kControlBlockSize); }

 private:
  uint32_t Get32(int at) const {
    return uint32_t(b_[at]) | (uint32_t(b_[at + 1]) << 8) | (uint32_t(b_[at + 2]) << 16) |
           (uint32_t(b_[at + 3]) << 24);
  }
  void Put32(int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[at + i] = uint8_t(v >> (8 * i));
  }
  uint8_t* b_;
  uint8_t* channels_;
};

uint8_t* ChannelBlock(Interpreter& in) { return in.machine.memory().At(in.channel_segment); }

ControlBlock BlockOf(Interpreter& in, uint16_t channel) {
  uint8_t* block = ChannelBlock(in);
  return ControlBlock(block + kControlBlockSize * (channel - kFirstBuffered), block);
}

// Start-up allocates the block; before that no channel can be open.
bool HasChannelBlock(const Interpreter& in) { return in.channel_segment != 0; }

bool IsBuffered(uint16_t channel) { return channel >= kFirstBuffered && channel < kChannelLimit; }

// The channel check of every operation on a buffered channel.
ControlBlock CheckedBlock(Interpreter& in, uint16_t channel) {
  if (!IsBuffered(channel) || !HasChannelBlock(in)) RaiseError(kErrorChannel, Msg::Channel);
  ControlBlock cb = BlockOf(in, channel);
  if (!cb.open()) RaiseError(kErrorChannel, Msg::Channel);
  return cb;
}

// DOS failures here are not reported: a block that cannot be read reads as
// zeros, so bytes beyond the file's end are never stale bytes of another block.
void LoadBuffer(Interpreter& in, uint16_t channel, ControlBlock& cb) {
  dos::Seek(in, channel, 0, cb.base());
  dos::Result read = dos::Read(in, channel, in.channel_segment, cb.buffer_address(), kBufferSize);
  const uint16_t got = read.ok() ? uint16_t(read.value) : 0;
  std::memset(cb.buffer() + got, 0, kBufferSize - got);
  cb.set_valid(true);
  cb.set_dirty(false);
}

struct WriteOutcome {
  uint16_t dos_error = 0;
  bool short_write = false;
  bool ok() const { return dos_error == 0 && !short_write; }
};

WriteOutcome WriteOutBuffer(Interpreter& in, uint16_t channel, ControlBlock& cb) {
  const uint32_t remaining = cb.length() - cb.base();
  const uint16_t n = remaining > kBufferSize ? kBufferSize : uint16_t(remaining);
  if (n == 0) return {};
  cb.set_valid(false);
  cb.set_dirty(false);
  dos::Seek(in, channel, 0, cb.base());
  dos::Result written = dos::Write(in, channel, in.channel_segment, cb.buffer_address(), n);
  if (!written.ok()) return {written.error, false};
  return {0, written.value < n};
}

// The error RaiseWriteFailure raises for a failed write-out.
BasicError ErrorOf(const WriteOutcome& w) {
  if (w.dos_error) {
    const uint8_t n = dos::DosErrorNumber(w.dos_error);
    return {n, ErrorMessageOffset(n)};
  }
  return {kErrorDiskFull, MessageOffset(Msg::DiskFull)};
}

void RaiseWriteFailure(const WriteOutcome& w) {
  if (!w.ok()) throw ErrorOf(w);
}

// Steps 4-6 of CLOSE: the channel is free, its handle closed.
void Release(Interpreter& in, uint16_t channel) {
  BlockOf(in, channel).Free();
  dos::Close(in, channel);
  for (uint16_t setting : {ws::kSpoolChannel, ws::kExecChannel})
    if (in.ws.Word(setting) == channel) in.ws.SetWord(setting, 0);
}

// Steps 3-6 of CLOSE: what went wrong writing is reported by the caller,
// after the handle is closed.
WriteOutcome CloseOne(Interpreter& in, uint16_t channel) {
  ControlBlock cb = BlockOf(in, channel);
  WriteOutcome outcome;
  if (cb.dirty()) outcome = WriteOutBuffer(in, channel, cb);
  Release(in, channel);
  return outcome;
}

uint8_t ReadUnbuffered(Interpreter& in, uint16_t channel) {
  dos::Result r = dos::Read(in, channel, in.ws.segment(), ws::kByteTransfer, 1);
  if (dos::Require(r) == 0) RaiseError(kErrorEof, Msg::Eof);
  return in.ws.Byte(ws::kByteTransfer);
}

void WriteUnbuffered(Interpreter& in, uint16_t channel, uint8_t byte) {
  in.ws.SetByte(ws::kByteTransfer, byte);
  dos::Result r = dos::Write(in, channel, in.ws.segment(), ws::kByteTransfer, 1);
  if (dos::Require(r) == 0) RaiseError(kErrorDiskFull, Msg::DiskFull);
}

dos::Result OpenHandle(Interpreter& in, const std::string& name, OpenMode mode) {
  switch (mode) {
    case OpenMode::Input: return dos::Open(in, name, 0);
    case OpenMode::Update: return dos::Open(in, name, 2);
    case OpenMode::Output: break;
  }
  return dos::Create(in, name);
}

uint16_t StartChannel(Interpreter& in, uint16_t channel) {
  // A standard handle closed by a program and handed out again stays an
  // unbuffered channel: it has no control block.
  if (!IsBuffered(channel)) return channel;
  dos::Result end = dos::Seek(in, channel, 2, 0);
  BlockOf(in, channel).Open(channel, end.ok() ? end.value : 0);
  dos::Seek(in, channel, 0, 0);
  return channel;
}

}  // namespace

uint16_t OpenChannel(Interpreter& in, const std::string& name, OpenMode mode) {
  dos::Result r = OpenHandle(in, name, mode);
  return r.ok() ? StartChannel(in, uint16_t(r.value)) : 0;
}

uint16_t OpenChannelOrRaise(Interpreter& in, const std::string& name, OpenMode mode) {
  return StartChannel(in, uint16_t(dos::Require(OpenHandle(in, name, mode))));
}

uint8_t ChannelReadByte(Interpreter& in, uint16_t channel) {
  if (channel < kFirstBuffered) return ReadUnbuffered(in, channel);
  ControlBlock cb = CheckedBlock(in, channel);
  if (!cb.valid()) LoadBuffer(in, channel, cb);
  if (cb.at_end()) RaiseError(kErrorEof, Msg::Eof);
  const uint16_t offset = cb.offset();
  const uint8_t byte = cb.buffer()[offset];
  cb.set_offset(uint16_t(offset + 1));
  if (cb.position() >= cb.length()) cb.set_at_end(true);
  if (offset + 1 == kBufferSize) {
    // The next block is loaded by the read that needs it.
    WriteOutcome w;
    if (cb.dirty()) w = WriteOutBuffer(in, channel, cb);
    cb.set_base(cb.base() + kBufferSize);
    cb.set_offset(0);
    cb.set_valid(false);
    cb.set_dirty(false);
    RaiseWriteFailure(w);
  }
  return byte;
}

void ChannelWriteByte(Interpreter& in, uint16_t channel, uint8_t byte) {
  if (channel < kFirstBuffered) return WriteUnbuffered(in, channel, byte);
  ControlBlock cb = CheckedBlock(in, channel);
  if (!cb.valid()) LoadBuffer(in, channel, cb);
  const uint16_t offset = cb.offset();
  cb.buffer()[offset] = byte;
  cb.set_offset(uint16_t(offset + 1));
  const uint32_t position = cb.position();
  if (position > cb.length()) cb.set_length(position);
  if (position >= cb.length()) cb.set_at_end(true);
  cb.set_valid(true);
  cb.set_dirty(true);
  if (offset + 1 == kBufferSize) {
    WriteOutcome w = WriteOutBuffer(in, channel, cb);
    cb.set_base(cb.base() + kBufferSize);
    cb.set_offset(0);
    LoadBuffer(in, channel, cb);
    RaiseWriteFailure(w);
  }
}

bool ChannelAtEnd(Interpreter& in, uint16_t channel) { return CheckedBlock(in, channel).at_end(); }

uint32_t ChannelPointer(Interpreter& in, uint16_t channel) { return CheckedBlock(in, channel).position(); }

uint32_t ChannelExtent(Interpreter& in, uint16_t channel) { return CheckedBlock(in, channel).length(); }

void SetChannelPointer(Interpreter& in, uint16_t channel, int32_t position) {
  if (position < 0) RaiseError(kErrorNegativePtr, Msg::NegativePtr);
  ControlBlock cb = CheckedBlock(in, channel);
  const uint32_t n = uint32_t(position);
  if (cb.dirty() && (n < cb.base() || n >= cb.base() + kBufferSize))
    RaiseWriteFailure(WriteOutBuffer(in, channel, cb));
  const uint16_t offset = uint16_t(n & 0xFF);
  const uint32_t base = n - offset;
  if (base != cb.base()) {
    cb.set_base(base);
    LoadBuffer(in, channel, cb);
  }
  cb.set_offset(offset);
  cb.set_at_end(false);
  if (n >= cb.length()) {
    cb.set_at_end(true);
    cb.set_length(n);
  }
}

void CloseChannel(Interpreter& in, uint16_t channel) {
  if (channel != 0) {
    CheckedBlock(in, channel);
    RaiseWriteFailure(CloseOne(in, channel));
    return;
  }
  // Every channel is closed before any failure is reported, so none stays open.
  // Handles 5-19 that are not open channels are closed as well: a program may
  // have opened them itself through DOS, and CLOSE#0 leaves none of them open.
  // lumbasic keeps no handle of its own open between statements.
  if (!HasChannelBlock(in)) return;
  WriteOutcome first_failure;
  for (uint16_t h = kFirstBuffered; h < kChannelLimit; ++h) {
    WriteOutcome w = CloseOne(in, h);
    if (first_failure.ok() && !w.ok()) first_failure = w;
  }
  RaiseWriteFailure(first_failure);
}

void FlushAllChannels(Interpreter& in, const ChannelFailure& failed) {
  if (!HasChannelBlock(in)) return;
  for (uint16_t h = kFirstBuffered; h < kChannelLimit; ++h) {
    ControlBlock cb = BlockOf(in, h);
    if (!cb.open()) continue;
    const WriteOutcome w = cb.dirty() ? WriteOutBuffer(in, h, cb) : WriteOutcome{};
    if (!w.ok() && failed) failed(h, ErrorOf(w));
    Release(in, h);
  }
}

}  // namespace lum
