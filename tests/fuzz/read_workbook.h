#pragma once

#include <string_view>

namespace velquo::fuzz {

// Reads every sheet of the .xlsx workbook `bytes`, kept in memory as a file so that no input
// touches the disk.
void ReadWorkbook(std::string_view bytes);

}  // namespace velquo::fuzz
