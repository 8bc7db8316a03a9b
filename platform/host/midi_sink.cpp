/*
 * Turns a setting's text into a sink and feeds that sink from a byte stream. The same prefixes
 * steer the file lookup, the problem check and the opening, so these must agree on them.
 * MidiStream passes bytes to its assembler, whose callback hands finished messages to the sink.
 */
#include "platform/host/midi_sink.h"

namespace pc {
namespace {

class DroppingSink final : public MidiSink {
 public:
  void Message(const MidiMessage&) override {}
};

// The caller must have matched the prefix first, since substr throws when spec is shorter than it.
std::string_view AfterPrefix(std::string_view spec, std::string_view prefix) {
  return spec.substr(prefix.size());
}

}  // namespace

std::string MidiSinkFile(std::string_view spec) {
  for (std::string_view prefix : {"smf:", "log:"})
    if (spec.starts_with(prefix)) return std::string(AfterPrefix(spec, prefix));
  return "";
}

std::string MidiSinkProblem(std::string_view spec) {
  if (spec.empty() || spec == "none") return "";
  if (spec.starts_with("alsa:")) {
    const std::string name(AfterPrefix(spec, "alsa:"));
    // A bare "alsa:" opens with the same empty name as an unset value, so there is no port to look
    // for.
    if (name.empty()) return "";
    switch (FindAlsaMidiPort(name)) {
      case AlsaPortSearch::kFound: return "";
      case AlsaPortSearch::kNoSequencer: return "no ALSA sequencer to connect to '" + name + "'";
      case AlsaPortSearch::kNotFound: return "no sequencer port's name contains '" + name + "'";
    }
    return "";
  }
  for (std::string_view prefix : {"smf:", "log:"})
    if (spec.starts_with(prefix)) return spec == prefix ? "'" + std::string(prefix) + "' names no file" : "";
  return "unknown value '" + std::string(spec) + "' (expected alsa:NAME, smf:FILE, log:FILE or none)";
}

std::unique_ptr<MidiSink> OpenMidiSink(std::string_view spec) {
  std::unique_ptr<MidiSink> sink;
  if (spec.starts_with("log:")) {
    sink = OpenMidiLog(std::string(AfterPrefix(spec, "log:")));
  } else if (spec.starts_with("smf:")) {
    sink = OpenStandardMidiFile(std::string(AfterPrefix(spec, "smf:")));
  } else if (spec.starts_with("alsa:")) {
    sink = OpenAlsaMidiPort(std::string(AfterPrefix(spec, "alsa:")));
  } else if (spec.empty()) {
    sink = OpenAlsaMidiPort("");
  }
  // "none", unknown values and failed opens all end here, so the result is never null.
  if (!sink) sink = std::make_unique<DroppingSink>();
  return sink;
}

// The callback captures this, so the stream must stay at one address while bytes arrive.
MidiStream::MidiStream(std::unique_ptr<MidiSink> sink)
    : sink_(sink ? std::move(sink) : std::make_unique<DroppingSink>()), assembler_([this](const MidiMessage& m) { sink_->Message(m); }) {}

void MidiStream::Byte(uint8_t byte, uint64_t time_ns, uint64_t tick) { assembler_.Byte(byte, {time_ns, tick}); }

}  // namespace pc
