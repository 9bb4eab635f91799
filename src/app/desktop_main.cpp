// The desktop program, started by velquo (see program_launch.h).
#include "app/desktop.h"

int main(int argc, char** argv) {
  return velquo::RunDesktop(argc, argv);
}
