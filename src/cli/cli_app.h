#pragma once

#include <ostream>

// Runs z9rcfg-cli with the given arguments and streams; returns the exit status.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
