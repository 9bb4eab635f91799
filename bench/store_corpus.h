#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "support/temp_dir.h"

namespace velquo::bench {

// The word planted in about 3 % of the generated phrases; the generated text never holds it
// otherwise.
inline constexpr const char* kRareWord = "退换货";

// `count` phrases of customer-service Chinese, about 60 characters each, reproducible.
std::vector<ImportRow> MakePhrases(int count, const std::string& category);

// Starts `store` on `dir` with `count` generated phrases in `category` added; false when the
// library could not be built.
bool StartWithPhrases(PhraseStore& store, const std::filesystem::path& dir, int count,
                      const std::string& category);

// A fresh temporary directory, removed afterwards.
using BenchDir = testing::TempDir;

}  // namespace velquo::bench
