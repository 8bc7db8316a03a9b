#include "resident/card_outputs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/host/output_file_check.h"

namespace midi {
namespace {

// An unset variable and one set to nothing both give "", so callers only test for empty.
std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::unique_ptr<pc::GeneratorRegisterLog> OpenRegisterLog() {
  const std::string path = Setting("KELVO_AY_LOG");
  return path.empty() ? nullptr : pc::GeneratorRegisterLog::Open(path);
}

}  // namespace

CardOutputs::Sinks CardOutputs::Sinks::FromSettings() {
  return Sinks{pc::OpenMidiSink(Setting("KELVO_MIDI")), OpenRegisterLog(), pc::AudioOutput::Open(Setting("KELVO_AUDIO"))};
}

bool CardOutputs::FilesWritable(std::string& error) {
  const struct {
    const char* name;
    std::string file;
  } files[] = {
      {"KELVO_MIDI", pc::MidiSinkFile(Setting("KELVO_MIDI"))},
      {"KELVO_AY_LOG", Setting("KELVO_AY_LOG")},
      {"KELVO_AUDIO", pc::AudioOutput::File(Setting("KELVO_AUDIO"))},
  };
  for (const auto& f : files) {
    if (f.file.empty()) continue;
    if (const std::string problem = pc::OutputFileProblem(f.file); !problem.empty()) {
      error = std::string(f.name) + ": " + problem;
      return false;
    }
  }
  return true;
}

std::vector<std::string> CardOutputs::SettingProblems() {
  std::vector<std::string> problems;
  const struct {
    const char* name;
    std::string problem;
  } settings[] = {
      {"KELVO_MIDI", pc::MidiSinkProblem(Setting("KELVO_MIDI"))},
      {"KELVO_AUDIO", pc::AudioOutput::Problem(Setting("KELVO_AUDIO"))},
  };
  for (const auto& s : settings)
    if (!s.problem.empty()) problems.push_back(std::string(s.name) + ": " + s.problem);
  return problems;
}

CardOutputs::CardOutputs(ResidentPc& pc, Sinks sinks)
    : pc_(pc),
      midi_(std::move(sinks.midi)),
      register_log_(std::move(sinks.register_log)),
      audio_(sinks.audio ? std::move(sinks.audio) : pc::AudioOutput::Silent()),
      pump_(
          *audio_, [this](std::span<int16_t> out) { renderer_.Render(out, pc::AudioOutput::kSampleRate); },
          pc.machine().clock().NowNs()),
      event_cursor_(pc.card()->EventCursor()) {
  renderer_.Continue(pc.card()->GeneratorRegisters());
  TickHandler& ticks = pc_.handler().tick_handler();
  // The events before a tick are those of the tick before it: played before
  // the tick runs, they carry its number.
  pc_.handler().SetBeforeTick([this] { Pump(); });
  ticks.SetOnBeat([this] { Beat(); });
  FollowTickRate(pc_.machine().clock().NowNs());
}

CardOutputs::~CardOutputs() {
  pc_.handler().SetBeforeTick({});
  pc_.handler().tick_handler().SetOnBeat({});
}

void CardOutputs::Pump() {
  // The time is read first: whatever came on the card by then is in the ring.
  const uint64_t now = pc_.machine().clock().NowNs();
  const uint64_t tick = pc_.handler().tick_handler().ticks();
  pc::KelvoCard& card = *pc_.card();
  events_.clear();
  if (!card.TakeEvents(event_cursor_, events_)) {
    // Fallen a whole ring behind (the handler was stopped while a program
    // wrote on): the generator is heard as it stands now.
    renderer_.Continue(card.GeneratorRegisters());
  }
  for (const pc::KelvoCardEvent& e : events_) {
    // Whatever its stamp says (a program whose bus ran ahead of the clock,
    // or a card file another process wrote garbage into), an event in the
    // ring has happened by now: one stamped later is heard now, rather than
    // the recording being run on to its stamp and all that follows crowded
    // together behind it.
    const uint64_t time_ns = std::min(e.time_ns, now);
    if (e.kind == pc::KelvoCardEvent::kMidiByte) {
      midi_.Byte(e.a, time_ns, tick);
      continue;
    }
    pump_.AdvanceTo(time_ns);
    renderer_.WriteRegister(e.a, e.b);
    if (register_log_) register_log_->Write(tick, e.a, e.b);
  }
  pump_.AdvanceTo(now);
}

void CardOutputs::FollowTickRate(uint64_t now_ns) {
  const uint32_t divisor = pc_.timer().divisor(0);
  if (divisor == beat_divisor_) return;
  beat_divisor_ = divisor;
  midi_.ClockPeriod(double(kTicksPerBeat) * divisor * 1e9 / pc::Timer::kInputHz, now_ns);
}

void CardOutputs::Beat() {
  const uint64_t now = pc_.machine().clock().NowNs();
  FollowTickRate(now);
  midi_.ClockPulse(now);
}

}  // namespace midi
