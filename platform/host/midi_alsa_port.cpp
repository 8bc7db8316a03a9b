// The ALSA sequencer port "Kelvo MIDI": every message goes straight to the
// port's subscribers. Without a sequencer the sink is simply not there.
#include <memory>
#include <optional>
#include <string>

#include "platform/host/midi_sink.h"

#if LUM_HAVE_ALSA
#include "platform/host/alsa_library.h"
#endif

namespace pc {

#if LUM_HAVE_ALSA
namespace {

constexpr const char* kPortName = "Kelvo MIDI";

// A client's or a port's description, as the library allocates it.
template <typename Info>
class InfoBlock {
 public:
  // The library's functions are reached through pointers, so the matching release is kept for the
  // destructor. A failed allocation leaves null, which users of get() must check for.
  InfoBlock(int (*allocate)(Info**), void (*release)(Info*)) : release_(release) {
    if (allocate(&info_) < 0) info_ = nullptr;
  }
  ~InfoBlock() {
    if (info_) release_(info_);
  }
  // A copy would release the same block twice.
  InfoBlock(const InfoBlock&) = delete;
  InfoBlock& operator=(const InfoBlock&) = delete;
  Info* get() const { return info_; }

 private:
  void (*release_)(Info*);
  Info* info_ = nullptr;
};

// The first port of another client that takes subscriptions and whose client
// or port name contains `name`.
std::optional<snd_seq_addr_t> FindPort(const AlsaFunctions& alsa, snd_seq_t* seq, const std::string& name) {
  // The two blocks free themselves on each of the returns below.
  const InfoBlock client_block(alsa.snd_seq_client_info_malloc, alsa.snd_seq_client_info_free);
  const InfoBlock port_block(alsa.snd_seq_port_info_malloc, alsa.snd_seq_port_info_free);
  snd_seq_client_info_t* client = client_block.get();
  snd_seq_port_info_t* port = port_block.get();
  if (client == nullptr || port == nullptr) return std::nullopt;
  const int self = alsa.snd_seq_client_id(seq);
  // The query moves on to the next higher client number, so -1 makes it begin with the first.
  alsa.snd_seq_client_info_set_client(client, -1);
  while (alsa.snd_seq_query_next_client(seq, client) >= 0) {
    const int id = alsa.snd_seq_client_info_get_client(client);
    // Our own client is passed over, so that the port cannot be connected to itself.
    if (id == self) continue;
    const std::string client_name = alsa.snd_seq_client_info_get_name(client);
    alsa.snd_seq_port_info_set_client(port, id);
    // Set back for each client, or the search would go on from the last client's port number.
    alsa.snd_seq_port_info_set_port(port, -1);
    while (alsa.snd_seq_query_next_port(seq, port) >= 0) {
      const unsigned caps = alsa.snd_seq_port_info_get_capability(port);
      // Both bits are needed: the port must accept events and also let others set up the
      // subscription.
      if ((caps & (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE)) !=
          (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE))
        continue;
      const std::string port_name = alsa.snd_seq_port_info_get_name(port);
      // The match is case-sensitive and on any part of either name. An empty name matches
      // everything and so yields the first suitable port.
      if (client_name.find(name) == std::string::npos && port_name.find(name) == std::string::npos) continue;
      // The address is copied out here, before port_block frees the memory it lies in.
      return *alsa.snd_seq_port_info_get_addr(port);
    }
  }
  return std::nullopt;
}

snd_seq_t* OpenSequencer(const AlsaFunctions& alsa) {
  snd_seq_t* seq = nullptr;
  // Opened non-blocking, so that sending does not wait for room.
  return alsa.snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0 ? nullptr : seq;
}

// Owns the sequencer handle and the encoder from construction on and frees both; the function
// table is only referred to and must outlive the object.
class AlsaMidiPort final : public MidiSink {
 public:
  AlsaMidiPort(const AlsaFunctions& alsa, snd_seq_t* seq, int port, snd_midi_event_t* encoder)
      : alsa_(alsa), seq_(seq), port_(port), encoder_(encoder) {}
  ~AlsaMidiPort() override {
    alsa_.snd_midi_event_free(encoder_);
    alsa_.snd_seq_close(seq_);
  }

  void Message(const MidiMessage& message) override {
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    // Bytes left from an incomplete message would otherwise run into this one.
    alsa_.snd_midi_event_reset_encode(encoder_);
    const long used = alsa_.snd_midi_event_encode(encoder_, message.bytes.data(), long(message.bytes.size()), &event);
    // The encoder leaves the type at NONE while a message is incomplete, and then there is nothing
    // to send.
    if (used <= 0 || event.type == SND_SEQ_EVENT_NONE) return;
    snd_seq_ev_set_source(&event, port_);
    snd_seq_ev_set_subs(&event);
    // Direct events skip the sequencer's timed queues and are delivered at once.
    snd_seq_ev_set_direct(&event);
    alsa_.snd_seq_event_output_direct(seq_, &event);  // a full queue drops the event
  }

  // False both when no port matches and when the connection is refused; the sink works for other
  // subscribers either way.
  bool ConnectTo(const std::string& name) {
    const std::optional<snd_seq_addr_t> to = FindPort(alsa_, seq_, name);
    return to && alsa_.snd_seq_connect_to(seq_, port_, to->client, to->port) >= 0;
  }

 private:
  const AlsaFunctions& alsa_;
  snd_seq_t* seq_;
  int port_;
  snd_midi_event_t* encoder_;
};

}  // namespace

// Only a probe: it opens a sequencer client of its own, searches and closes it again, leaving no
// port or connection behind. A library that does not load and a sequencer that does not open give
// the same answer.
AlsaPortSearch FindAlsaMidiPort(const std::string& name) {
  const AlsaFunctions* alsa = LoadAlsa();
  snd_seq_t* seq = alsa ? OpenSequencer(*alsa) : nullptr;
  if (!seq) return AlsaPortSearch::kNoSequencer;
  const bool found = FindPort(*alsa, seq, name).has_value();
  alsa->snd_seq_close(seq);
  return found ? AlsaPortSearch::kFound : AlsaPortSearch::kNotFound;
}

std::unique_ptr<MidiSink> OpenAlsaMidiPort(const std::string& connect_to) {
  const AlsaFunctions* alsa = LoadAlsa();
  snd_seq_t* seq = alsa ? OpenSequencer(*alsa) : nullptr;
  if (!seq) return nullptr;
  alsa->snd_seq_set_client_name(seq, kPortName);
  // READ and SUBS_READ let other clients subscribe to what this port sends.
  const int port = alsa->snd_seq_create_simple_port(seq, kPortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                    SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  snd_midi_event_t* encoder = nullptr;
  // The encoder is made only if the port was, so on either failure the sequencer handle is all
  // there is to close, and the port goes with it.
  if (port < 0 || alsa->snd_midi_event_new(256, &encoder) < 0) {
    alsa->snd_seq_close(seq);
    return nullptr;
  }
  alsa->snd_midi_event_no_status(encoder, 1);  // every event carries its own status
  // From here the sink owns seq and encoder, so nothing below may free them.
  auto sink = std::make_unique<AlsaMidiPort>(*alsa, seq, port, encoder);
  if (!connect_to.empty()) sink->ConnectTo(connect_to);  // not found: subscribers may still come
  return sink;
}

#else

// Without ALSA in the build the same two functions exist and answer as if no sequencer were there,
// so callers need no condition of their own.
AlsaPortSearch FindAlsaMidiPort(const std::string&) { return AlsaPortSearch::kNoSequencer; }
std::unique_ptr<MidiSink> OpenAlsaMidiPort(const std::string&) { return nullptr; }

#endif

}  // namespace pc
