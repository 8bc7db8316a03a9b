#pragma once
// midires on the host: the installing run, which prints its messages and
// returns to the shell, and the resident process it leaves behind, which
// serves INT 80h over the link and runs the card until it is stopped.
namespace midi {

struct ResidentOptions {
  bool foreground = false;  // stay attached instead of going into the background
};

// Exit code of the installing run (or, in the foreground, of the whole life).
int RunResident(const ResidentOptions& options);

}  // namespace midi
