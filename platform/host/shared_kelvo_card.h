#pragma once
// The Kelvo card's state in a file that every process of the user maps
// (kelvo-card, beside the resident handler's socket, in the directory that
// only the user can enter): lumbasic's PUT and GET( and midires reach the
// one card, as both programs did on the PC. A robust process-shared lock
// guards it, so a process that dies in the middle of an access leaves the
// card usable. The file is made whole before it appears under its name, and
// one of another layout (an older build) is replaced.
#include <memory>
#include <string>

#include "platform/devices/kelvo_card_state.h"

namespace pc {

// nullptr, with the reason, when the card cannot be shared.
std::shared_ptr<KelvoCardMemory> OpenSharedKelvoCard(std::string& error);

}  // namespace pc
