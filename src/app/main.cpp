#include "app/cli.h"
#include "app/cli_options.h"
#include "app/desktop_launch.h"

int main(int argc, char** argv) {
  const velquo::CommandLine line = velquo::ParseCommandLine(argc, argv);
  if (velquo::WantsDesktop(line)) return velquo::LaunchDesktop(argv);
  return velquo::RunCli(line);
}
