#include "platform/host/midi_message_assembler.h"

namespace pc {
namespace {

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kFirstRealTime = 0xF8;

// Length of a whole message by its status byte.
size_t MessageLength(uint8_t status) {
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // Cx, Dx have one data byte
  switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
  }
}

}  // namespace

void MidiMessageAssembler::Byte(uint8_t byte, MidiStamp at) {
  if (byte >= kFirstRealTime) {
    const uint8_t alone[1] = {byte};
    emit_(MidiMessage{alone, false, at});
    return;
  }
  if (byte & 0x80) {
    Status(byte, at);
    return;
  }
  if (in_sysex_) {
    message_.push_back(byte);
    return;
  }
  if (message_.empty()) {
    if (running_status_ == 0) return;  // a stray data byte: nothing it could belong to
    message_.push_back(running_status_);
    expected_ = MessageLength(running_status_);
    implied_ = true;
    began_ = at;
  }
  message_.push_back(byte);
  if (message_.size() == expected_) Complete();
}

void MidiMessageAssembler::Status(uint8_t status, MidiStamp at) {
  if (in_sysex_) {
    in_sysex_ = false;
    if (status == kSysExEnd) {
      message_.push_back(status);
      Complete();
      return;
    }
    Complete();  // a SysEx cut short by another status is passed on as it came
  }
  message_.assign(1, status);
  implied_ = false;
  began_ = at;
  if (status < 0xF0) {
    running_status_ = status;
  } else {
    running_status_ = 0;  // system messages cancel running status
  }
  if (status == kSysExStart) {
    in_sysex_ = true;
    return;
  }
  expected_ = MessageLength(status);
  if (expected_ == 1) Complete();
}

void MidiMessageAssembler::Complete() {
  emit_(MidiMessage{message_, implied_, began_});
  message_.clear();
}

}  // namespace pc
