#pragma once
// Process signals, turned into events for the main thread: SIGINT (Ctrl-Break),
// SIGWINCH (the terminal's size) and every signal whose default action ends
// the process (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, the real-time signals...)
// arrive as bytes on a pipe that the input reader watches. SIGPIPE and
// SIGXFSZ are ignored (a closed output shows as a failed write, a file past
// its size limit as a short write). The crash signals restore the terminal
// with the registered async-signal-safe routine and then end the process as
// the signal would.
namespace pc {

void InstallSignalHandlers();
// In a child about to run another program: every signal as it was before.
void RestoreDefaultSignals();
// Read end of the signal pipe: one byte per signal, its number.
int SignalPipeFd();
// Runs from a signal handler: may use only async-signal-safe calls.
void SetEmergencyRestore(void (*restore)());
void RunEmergencyRestore();
// Restores the terminal, then ends the process by `signal` with its default
// action, as a program that such a signal ends conventionally reports.
[[noreturn]] void DieBySignal(int signal);

}  // namespace pc
