#pragma once
// Where the card sounds on the host while the resident handler is there:
// the generator to the audio output (KELVO_AUDIO), the serial interface to
// the MIDI sink (KELVO_MIDI), and the register writes to their log
// (KELVO_AY_LOG), each stamped with the handler's tick. It plays the card's
// ring of events, so what any program puts on the card (a BASIC program's
// PUT, say) is heard and recorded with what the handler does, each at its
// time. Relative file names are taken from the directory midires was
// started in, so these are opened before it leaves it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/kelvo_sound_renderer.h"
#include "platform/host/audio_output.h"
#include "platform/host/midi_event_log.h"
#include "platform/host/midi_sink.h"
#include "resident/resident_pc.h"

namespace midi {

class CardOutputs {
 public:
  // Whether the files the settings name can be written: checked before the
  // handler goes resident, as afterwards nobody would see the complaint.
  static bool FilesWritable(std::string& error);
  // What is wrong with KELVO_MIDI and KELVO_AUDIO, a line each with the
  // setting's name first. The handler goes resident all the same, without
  // that output: these are only told, while the terminal is still there.
  static std::vector<std::string> SettingProblems();

  // Where the card is heard: the settings' choices, or a test's.
  struct Sinks {
    std::unique_ptr<pc::MidiSink> midi;
    std::unique_ptr<pc::GeneratorRegisterLog> register_log;  // none: not logged
    std::unique_ptr<pc::AudioOutput> audio;
    static Sinks FromSettings();
  };

  explicit CardOutputs(ResidentPc& pc, Sinks sinks = Sinks::FromSettings());
  ~CardOutputs();
  CardOutputs(const CardOutputs&) = delete;
  CardOutputs& operator=(const CardOutputs&) = delete;

  // Plays the card's events so far and sends the sound made up to now.
  void Pump();

 private:
  // The MIDI clock's period, from the start and whenever the tick rate has
  // changed, and its pulse at each beat: a recording keeps its tempo by them.
  void FollowTickRate(uint64_t now_ns);
  void Beat();

  ResidentPc& pc_;
  pc::MidiStream midi_;
  std::unique_ptr<pc::GeneratorRegisterLog> register_log_;
  std::unique_ptr<pc::AudioOutput> audio_;
  pc::KelvoSoundRenderer renderer_;
  pc::AudioPump pump_;
  uint64_t event_cursor_;
  std::vector<pc::KelvoCardEvent> events_;
  uint32_t beat_divisor_ = 0;  // the tick rate the MIDI output was last told
};

}  // namespace midi
