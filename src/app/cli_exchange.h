#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velquo {

struct CliContext;

// velquo export FILE: the phrase workbook the data page writes, from the live database.
int RunExportCommand(CliContext& context, const std::vector<std::string>& arguments);
// velquo import FILE --mode overwrite|append: the data page's import, without the questions.
int RunImportCommand(CliContext& context, const std::vector<std::string>& arguments);
// The usage errors of export (an empty file name) and import (that, or a mode other than
// overwrite or append); empty when there is none.
std::string ExportUsageError(const std::vector<std::string>& arguments, std::string_view mode);
std::string ImportUsageError(const std::vector<std::string>& arguments, std::string_view mode);

}  // namespace velquo
