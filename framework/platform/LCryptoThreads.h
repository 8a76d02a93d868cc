#pragma once
// The crypto library keeps state for each thread that used it (its error queue, its
// random generators) and frees it when that thread exits; it frees its shared tables
// from an exit handler. A thread still ending while the process exits then races that
// handler: its state is lost (a leak) or freed twice. So every thread of ours releases
// its state before it says it has finished (LThreadAddEndHook), and the library is
// started before anything of ours registers an exit step, so its clean-up runs after
// them all. Any thread.

// Starts the library now and installs the release on every thread's end. The program's
// entry calls it first, before anything else is built.
void LCryptoStartUp();
// Installs the release on every thread's end (once; cheap after that). Every user of the
// library calls it, so a program that did not start the library early is covered too.
void LCryptoThreadUse();
// Releases the calling thread's state now (a thread of ours that is no LThread, at its
// end). Nothing when the thread kept none.
void LCryptoThreadRelease();
