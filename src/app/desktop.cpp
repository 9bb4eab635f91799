#include "app/desktop.h"

#include <iostream>

#include "app/cli_options.h"
#include "common/data_dir.h"
#include "common/version.h"
#include "store/phrase_store.h"

namespace velquo {

// Until the windows land: open or create the library and say what it holds.
int RunDesktop(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  const std::filesystem::path dataDir = ResolveDataDir(line.dataDir);
  std::string error;
  if (!EnsureDataDir(dataDir, &error)) {
    std::cerr << error << '\n';
    return 1;
  }
  PhraseStore store;
  if (!store.StartUp(dataDir)) {
    std::cerr << store.StartUpError() << '\n';
    return 1;
  }
  const PhraseCache cache = store.Cache();
  std::cout << "Velquo " << kVersion << ": " << store.DataFile().string() << ", "
            << cache.categories.size() << " categories, " << cache.phrases.size()
            << " phrases in the first, " << cache.targetApps.size() << " target applications\n";
  return 0;
}

}  // namespace velquo
