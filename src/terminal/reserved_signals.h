// The real-time signals below SIGRTMIN, which the C library keeps for its threads, timers and
// cancellation (musl 32 to 34, glibc 32 and 33): its sigaction refuses them, yet one sent
// from outside (kill -34) would end the program with the terminal still taken. The reader
// uses none of those services, so it catches them itself, through the system call.
#pragma once

// Each such signal whose action is the default gets handler; the old actions are kept.
void CatchReservedSignals(void (*handler)(int));
// Gives the kept actions back.
void RestoreReservedSignals();
