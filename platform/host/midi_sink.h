#pragma once
// Where the Kelvo card's MIDI output goes, chosen by KELVO_MIDI:
//   unset        the ALSA sequencer port "Kelvo MIDI", for synthesizers to subscribe to
//   alsa:NAME    the same port, connected to the first port whose client or
//                port name contains NAME
//   smf:FILE     a standard MIDI file (the messages a file keeps, in its own timing)
//   log:FILE     one line per message: the tick, then the bytes in hexadecimal
//   none         nowhere
// Without a device, or with a sink that cannot be opened, the bytes are
// dropped quietly. Any other value drops them too; MidiSinkProblem says why,
// for the caller to report.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/midi_message_assembler.h"

namespace pc {

class MidiSink {
 public:
  virtual ~MidiSink() = default;
  // A whole message; message.began says when its first byte went out.
  virtual void Message(const MidiMessage& message) = 0;
  // From time_ns on, one MIDI clock (a 24th of a quarter note) lasts clock_ns.
  virtual void ClockPeriod(double /*clock_ns*/, uint64_t /*time_ns*/) {}
  // A MIDI clock falls due at time_ns, whether or not its byte is sent.
  virtual void ClockPulse(uint64_t /*time_ns*/) {}
};

std::unique_ptr<MidiSink> OpenMidiSink(std::string_view spec);
std::unique_ptr<MidiSink> OpenMidiLog(const std::string& path);
std::unique_ptr<MidiSink> OpenStandardMidiFile(const std::string& path);
std::unique_ptr<MidiSink> OpenAlsaMidiPort(const std::string& connect_to);

// The file a spec writes to ("" for none), so that a caller can check it
// can be created before it commits to anything.
std::string MidiSinkFile(std::string_view spec);

// Why a spec leaves the MIDI output nowhere to go although it asks for
// somewhere: a value of no known form, a file sink without a file name, or
// an alsa:NAME with no sequencer at all or none of whose ports matches. ""
// when there is nothing to say; without a sequencer the default port is no
// fault, as there may simply be no MIDI on the host.
std::string MidiSinkProblem(std::string_view spec);

enum class AlsaPortSearch { kNoSequencer, kFound, kNotFound };
// Looks for another client's port that takes subscriptions and has `name`
// in its client or port name.
AlsaPortSearch FindAlsaMidiPort(const std::string& name);

// The byte stream from the card, put together into messages for a sink.
class MidiStream {
 public:
  explicit MidiStream(std::unique_ptr<MidiSink> sink);
  void Byte(uint8_t byte, uint64_t time_ns, uint64_t tick);
  void ClockPeriod(double clock_ns, uint64_t time_ns) { sink_->ClockPeriod(clock_ns, time_ns); }
  void ClockPulse(uint64_t time_ns) { sink_->ClockPulse(time_ns); }

 private:
  std::unique_ptr<MidiSink> sink_;
  MidiMessageAssembler assembler_;
};

}  // namespace pc
