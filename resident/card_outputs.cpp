#include "resident/card_outputs.h"

#include <cstdlib>
#include <string>

#include "platform/host/output_file_check.h"

namespace midi {
namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::unique_ptr<pc::GeneratorRegisterLog> OpenRegisterLog() {
  const std::string path = Setting("KELVO_AY_LOG");
  return path.empty() ? nullptr : pc::GeneratorRegisterLog::Open(path);
}

}  // namespace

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

CardOutputs::CardOutputs(ResidentPc& pc)
    : pc_(pc),
      midi_(pc::OpenMidiSink(Setting("KELVO_MIDI"))),
      register_log_(OpenRegisterLog()),
      audio_(pc::AudioOutput::Open(Setting("KELVO_AUDIO"))),
      pump_(
          *audio_,
          [&pc](std::span<int16_t> out) { pc.card()->generator().Render(out, pc::AudioOutput::kSampleRate); },
          pc.machine().clock().NowNs()) {
  pc::KelvoCard& card = *pc_.card();
  TickHandler& ticks = pc_.handler().tick_handler();
  card.serial().SetByteObserver(
      [this, &ticks](uint8_t byte, uint64_t time_ns) { midi_.Byte(byte, time_ns, ticks.ticks()); });
  card.generator().SetWriteObserver([this, &ticks](uint8_t reg, uint8_t value) {
    if (register_log_) register_log_->Write(ticks.ticks(), reg, value);
  });
  // The generator's registers change in the ticks: what sounded before a
  // tick is made before the tick runs.
  pc_.handler().SetBeforeTick([this] { Pump(); });
  ticks.SetOnBeat([this] { Beat(); });
  FollowTickRate(pc_.machine().clock().NowNs());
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

CardOutputs::~CardOutputs() {
  pc_.card()->serial().SetByteObserver({});
  pc_.card()->generator().SetWriteObserver({});
  pc_.handler().SetBeforeTick({});
  pc_.handler().tick_handler().SetOnBeat({});
}

void CardOutputs::Pump() { pump_.AdvanceTo(pc_.machine().clock().NowNs()); }

}  // namespace midi
