#include "platform/host/alsa_library.h"

#if LUM_HAVE_ALSA
namespace pc {
namespace {

// ALSA reports its failures on standard error by default; the programs
// never write there in normal operation, and a missing device is normal.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

const AlsaFunctions* LoadAlsa() {
  static const AlsaFunctions* const alsa = [] {
    std::string unused;
    const AlsaFunctions* functions = host::LoadLibraryFunctions<AlsaFunctions>(unused);
    if (functions) functions->snd_lib_error_set_handler(IgnoreAlsaError);
    return functions;
  }();
  return alsa;
}

}  // namespace pc
#endif
