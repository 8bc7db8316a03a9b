#pragma once
// The functions of libasound the sound output and the MIDI port call, looked
// up when the first of them opens (host/shared_library.h): a run that plays
// nothing through ALSA never loads it.
#if LUM_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <string>

#include "platform/host/shared_library.h"

#define LUM_ALSA_FUNCTIONS(X)                                                                                 \
  X(snd_lib_error_set_handler)                                                                                \
  X(snd_pcm_open) X(snd_pcm_set_params) X(snd_pcm_writei) X(snd_pcm_recover) X(snd_pcm_close)                 \
  X(snd_seq_open) X(snd_seq_close) X(snd_seq_client_id) X(snd_seq_set_client_name)                            \
  X(snd_seq_create_simple_port) X(snd_seq_connect_to) X(snd_seq_event_output_direct)                         \
  X(snd_seq_client_info_malloc) X(snd_seq_client_info_free) X(snd_seq_client_info_set_client)                 \
  X(snd_seq_client_info_get_client) X(snd_seq_client_info_get_name) X(snd_seq_query_next_client)              \
  X(snd_seq_port_info_malloc) X(snd_seq_port_info_free) X(snd_seq_port_info_set_client)                       \
  X(snd_seq_port_info_set_port) X(snd_seq_port_info_get_capability) X(snd_seq_port_info_get_name)             \
  X(snd_seq_port_info_get_addr) X(snd_seq_query_next_port)                                                    \
  X(snd_midi_event_new) X(snd_midi_event_free) X(snd_midi_event_no_status) X(snd_midi_event_reset_encode)     \
  X(snd_midi_event_encode)

namespace pc {

struct AlsaFunctions {
  static constexpr const char* kName = "ALSA";
  static constexpr const char* kSoname = "libasound.so.2";
  LUM_ALSA_FUNCTIONS(LUM_LIBRARY_FUNCTION)
  bool FindIn(const host::SharedLibrary& library, std::string& why) {
    return true LUM_ALSA_FUNCTIONS(LUM_LIBRARY_FIND);
  }
};

// libasound loaded once for the run, its own error messages silenced (a
// missing device is told, if at all, by the caller); nullptr when it cannot
// be loaded, which the callers take as no device.
const AlsaFunctions* LoadAlsa();

}  // namespace pc
#endif
