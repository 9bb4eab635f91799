#pragma once

#include "app/cli_options.h"

namespace velquo {

// Runs a subcommand (or --help, --version) on the data directory without any window and
// returns the process exit code: 0 done, 1 failed (e.g. an unreadable database), 2 usage error.
int RunCli(const CommandLine& line);

}  // namespace velquo
