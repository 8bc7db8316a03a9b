// AudioOutput to the default ALSA playback device. Opened without blocking
// and written without blocking: a full buffer drops samples, an underrun
// restarts the stream, and no device means no output at all.
#include "platform/host/audio_output.h"

#if LUM_HAVE_ALSA
#include "platform/host/alsa_library.h"
#endif

namespace pc {

#if LUM_HAVE_ALSA
namespace {

constexpr unsigned kLatencyUs = 100000;

class AlsaOutput final : public AudioOutput {
 public:
  AlsaOutput(const AlsaFunctions& alsa, snd_pcm_t* pcm) : alsa_(alsa), pcm_(pcm) {}
  ~AlsaOutput() override { alsa_.snd_pcm_close(pcm_); }

  bool Live() const override { return true; }

  void Write(std::span<const int16_t> samples) override {
    for (int attempt = 0; attempt < 2 && !samples.empty(); ++attempt) {
      const snd_pcm_sframes_t done = alsa_.snd_pcm_writei(pcm_, samples.data(), samples.size());
      if (done >= 0) {
        samples = samples.subspan(size_t(done));
        continue;
      }
      if (done == -EAGAIN) return;  // the device is ahead: these samples are dropped
      if (alsa_.snd_pcm_recover(pcm_, int(done), 1) < 0) return;
    }
  }

 private:
  const AlsaFunctions& alsa_;
  snd_pcm_t* pcm_;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::OpenAlsa() {
  const AlsaFunctions* alsa = LoadAlsa();
  if (alsa == nullptr) return nullptr;
  snd_pcm_t* pcm = nullptr;
  if (alsa->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (alsa->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                               kLatencyUs) < 0) {
    alsa->snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaOutput>(*alsa, pcm);
}

#else

std::unique_ptr<AudioOutput> AudioOutput::OpenAlsa() { return nullptr; }

#endif

}  // namespace pc
