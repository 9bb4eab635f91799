#pragma once

namespace velquo::testing {

// A TCP port on 127.0.0.1 that nothing listens on now; 0 when none could be found.
int FreePort();

}  // namespace velquo::testing
