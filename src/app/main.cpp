/*
 * Picks the desktop or the command-line program from the parsed command line and hands the process
 * over to it.
 */
#include "app/cli_options.h"
#include "app/program_launch.h"

int main(int argc, char** argv) {
  const velquo::CommandLine line = velquo::ParseCommandLine(argc, argv);
  return velquo::LaunchBeside(
      velquo::WantsDesktop(line) ? velquo::kDesktopProgram : velquo::kCliProgram, argv);
}
