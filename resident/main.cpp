// midires: placeholder until the resident handler lands.
#include <cstdio>
int main() {
  std::puts("MIDI/SOUND Resident Handler Ver 1.02");
  return 0;
}
