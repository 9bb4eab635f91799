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
// The import's usage error (a mode other than overwrite or append); empty when there is none.
std::string ImportUsageError(const std::vector<std::string>& arguments, std::string_view mode);

}  // namespace velquo
