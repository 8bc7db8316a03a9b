#pragma once
// ALSA reports its failures on standard error by default; the programs
// never write there in normal operation, and a missing device is normal.
namespace pc {

void SilenceAlsaErrors();

}  // namespace pc
