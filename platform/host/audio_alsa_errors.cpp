/*
 * Replaces ALSA's error handler with one that does nothing; in a build without ALSA the call has
 * no effect.
 */
#include "platform/host/audio_alsa_errors.h"

#if LUM_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace pc {
namespace {

#if LUM_HAVE_ALSA
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

void SilenceAlsaErrors() {
#if LUM_HAVE_ALSA
  snd_lib_error_set_handler(IgnoreAlsaError);
#endif
}

}  // namespace pc
