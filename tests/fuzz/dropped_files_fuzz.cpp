// Text dropped on the editor: whatever it holds, the paths taken are pieces of it, never
// empty and never holding the line breaks that separate them.
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/dropped_files.h"
#include "platform/fake/fake_shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view dropped(reinterpret_cast<const char*>(bytes), size);
  velquo::FakeShell shell;
  for (const std::string& path : velquo::AcceptDroppedFiles(dropped, shell)) {
    if (path.empty() || path.find("\r\n") != std::string::npos ||
        dropped.find(path) == std::string_view::npos) {
      std::abort();
    }
  }
  return 0;
}
