#pragma once
// Process signals, turned into events for the main thread: SIGINT (Ctrl-Break),
// SIGWINCH (the terminal's size) and SIGTERM/SIGHUP arrive as bytes on a pipe that the input reader watches.
// SIGPIPE is ignored (a closed output shows as a failed write). The crash
// signals restore the terminal with the registered async-signal-safe routine
// and then end the process as the signal would.
namespace pc {

void InstallSignalHandlers();
// Read end of the signal pipe: one byte per signal, its number.
int SignalPipeFd();
// Runs from a signal handler: may use only async-signal-safe calls.
void SetEmergencyRestore(void (*restore)());
void RunEmergencyRestore();
// Restores the terminal, then ends the process by `signal` with its default
// action, as a program that such a signal ends conventionally reports.
[[noreturn]] void DieBySignal(int signal);

}  // namespace pc
