#pragma once

// The program's body: one running instance per user (a later start hands its
// arguments over and exits 0), the application with its delegate, and the
// event loop. Returns the exit code.
int applicationMain(int argc, char **argv);
