// The values of the sound and MIDI settings: each one that would silently
// send everything nowhere has a reason to tell the user; the known forms and
// a missing device have none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/host/audio_output.h"
#include "platform/host/midi_sink.h"
#include "platform/host/output_file_check.h"

#ifndef LUM_HAVE_ALSA
#define LUM_HAVE_ALSA 0
#endif

namespace pc {
namespace {

struct Case {
  const char* spec;
  const char* problem;
};

TEST(OutputSettings, AudioValuesAndWhatIsWrongWithThem) {
  const Case cases[] = {
      {"", ""},
      {"none", ""},
      {"wav:play.wav", ""},
      {"wav:", "'wav:' names no file"},
      {"speakers", "unknown value 'speakers' (expected wav:FILE or none)"},
      {"WAV:play.wav", "unknown value 'WAV:play.wav' (expected wav:FILE or none)"},
      {"None", "unknown value 'None' (expected wav:FILE or none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(AudioOutput::Problem(c.spec), c.problem) << c.spec;
}

TEST(OutputSettings, MidiValuesAndWhatIsWrongWithThem) {
  const Case cases[] = {
      {"", ""},
      {"none", ""},
      {"alsa:", ""},  // the port alone, as when unset
      {"smf:song.mid", ""},
      {"log:midi.log", ""},
      {"smf:", "'smf:' names no file"},
      {"log:", "'log:' names no file"},
      {"midi-out", "unknown value 'midi-out' (expected alsa:NAME, smf:FILE, log:FILE or none)"},
      {"wav:x.wav", "unknown value 'wav:x.wav' (expected alsa:NAME, smf:FILE, log:FILE or none)"},
      {"LOG:midi.log", "unknown value 'LOG:midi.log' (expected alsa:NAME, smf:FILE, log:FILE or none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(MidiSinkProblem(c.spec), c.problem) << c.spec;
}

TEST(OutputSettings, AnUnmatchedSequencerPortIsToldAndSoIsAMissingSequencer) {
  const std::string problem = MidiSinkProblem("alsa:No Such Synth 7f3a");
  if (LUM_HAVE_ALSA && access("/dev/snd/seq", R_OK | W_OK) == 0) {
    EXPECT_EQ(problem, "no sequencer port's name contains 'No Such Synth 7f3a'");
  } else {
    EXPECT_EQ(problem, "no ALSA sequencer to connect to 'No Such Synth 7f3a'");
  }
  EXPECT_EQ(MidiSinkProblem(""), "");  // the default port asks for no sequencer
}

TEST(OutputSettings, OutputFilesThatCannotBeWrittenAreTold) {
  const std::string dir = ::testing::TempDir();
  const Case cases[] = {
      {"/nonexistent-dir/x.wav", "/nonexistent-dir/x.wav: No such file or directory"},
      {"/", "/: Is a directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputFileProblem(c.spec), c.problem) << c.spec;
  EXPECT_EQ(OutputFileProblem(dir + "/lum-new-recording.wav"), "");
  EXPECT_EQ(access((dir + "/lum-new-recording.wav").c_str(), F_OK), -1);  // asking made nothing
}

}  // namespace
}  // namespace pc
