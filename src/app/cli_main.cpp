// The command line's subcommands, started by velquo (see program_launch.h).
#include "app/cli.h"
#include "app/cli_options.h"

int main(int argc, char** argv) {
  return velquo::RunCli(velquo::ParseCommandLine(argc, argv));
}
