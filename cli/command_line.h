// The command-line front end: arguments, warnings, one assembly run and the summary.
#pragma once

namespace tmk {

// Runs tmk with the given arguments; returns the exit status (the error count, at most 255).
int RunCommandLine(int argc, const char* const* argv);

} // namespace tmk
