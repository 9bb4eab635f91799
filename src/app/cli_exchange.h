#pragma once

#include <string>
#include <vector>

namespace velquo {

struct CliContext;

// velquo export FILE: the phrase workbook the data page writes, from the live database.
int RunExportCommand(CliContext& context, const std::vector<std::string>& arguments);
// velquo import FILE --mode overwrite|append: the data page's import, without the questions.
int RunImportCommand(CliContext& context, const std::vector<std::string>& arguments);

}  // namespace velquo
