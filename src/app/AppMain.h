#pragma once

// The whole program: checks for a display, starts the application, runs its
// event loop and quits in order. Returns the process's exit code.
int quorvelMain(int argc, char **argv);
