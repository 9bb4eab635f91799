/*
 * Runs export to and import from an Excel workbook, with usage checks that RunCli calls before any
 * file is touched. Export builds a snapshot of every phrase from the store, then writes the
 * workbook, so a failed snapshot leaves no file. Import reads the whole workbook before RunImport
 * changes the library, and hands --team off to the team import. Each reports a count of phrases as
 * a line or as JSON.
 */
#include "app/cli_exchange.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>

#include "app/cli_commands.h"
#include "app/cli_team.h"
#include "exchange/workbook/export_snapshot.h"
#include "exchange/workbook/workbook_export.h"
#include "exchange/workbook/workbook_import.h"
#include "store/phrase_store.h"

namespace velquo {

namespace {

using json = nlohmann::ordered_json;

// Only these two exact words are modes; anything else, including an empty mode, gives nullopt.
std::optional<ImportMode> ParseImportMode(std::string_view mode) {
  if (mode == "overwrite") return ImportMode::Replace;
  if (mode == "append") return ImportMode::Append;
  return std::nullopt;
}

}  // namespace

std::string ExportUsageError(const std::vector<std::string>& arguments, std::string_view) {
  // at(0) is reached only after RunCli has checked that there is exactly one argument.
  return arguments.at(0).empty() ? "the file name is empty" : "";
}

std::string ImportUsageError(const std::vector<std::string>& arguments, std::string_view mode) {
  // The mode is checked before the file name, so a missing --mode is the error shown first.
  if (!ParseImportMode(mode)) return "import needs --mode overwrite or --mode append";
  return ExportUsageError(arguments, mode);
}

int RunExportCommand(CliContext& context, const std::vector<std::string>& arguments) {
  std::string error;
  const std::vector<WorkbookRow> rows = ExportSnapshot::Build(context.store, &error);
  if (!error.empty()) {
    context.err << "velquo: export failed, nothing written: " << error << '\n';
    return kExitFailure;
  }
  const ExportOutcome outcome = WritePhraseWorkbook(rows, arguments[0]);
  if (!outcome.saved) {
    context.err << "velquo: export failed: " << outcome.error << '\n';
    return kExitFailure;
  }
  // The note goes to standard error, so the output stays a single JSON document or line.
  if (outcome.replaced > 0) {
    context.err << "velquo: note: " << outcome.replaced
                << " bytes that were not valid UTF-8 were written as U+FFFD\n";
  }
  if (context.json) {
    PrintJson(context.out, {{"file", outcome.path}, {"phrases", rows.size()}});
  } else {
    context.out << "exported " << rows.size() << (rows.size() == 1 ? " phrase" : " phrases")
                << " to " << outcome.path << '\n';
  }
  return kExitOk;
}

int RunImportCommand(CliContext& context, const std::vector<std::string>& arguments) {
  // --team is handled before the mode is parsed; in that case --mode was not given.
  if (context.teamOptions.contains("team")) return RunTeamImportCommand(context, arguments[0]);
  // Through RunCli, ImportUsageError has already allowed only overwrite or append, so the Append
  // fallback only matters for a direct caller.
  const ImportMode mode = ParseImportMode(context.mode).value_or(ImportMode::Append);
  WorkbookRows rows;
  std::string error;
  // The whole workbook is read before the library is touched, so a bad file leaves it unchanged.
  if (!ReadPhraseWorkbook(arguments[0], &rows, &error)) {
    context.err << "velquo: import failed, the library is unchanged: " << error << '\n';
    return kExitFailure;
  }
  const ImportOutcome outcome = RunImport(context.store, rows, mode);
  if (!outcome.imported) {
    context.err << "velquo: import failed, the library is unchanged: " << outcome.error << '\n';
    return kExitFailure;
  }
  if (context.json) {
    PrintJson(context.out, {{"file", arguments[0]},
                            {"mode", context.mode},
                            {"phrases", outcome.phrases},
                            {"skipped", outcome.skipped}});
  } else {
    context.out << "imported " << outcome.phrases << (outcome.phrases == 1 ? " phrase" : " phrases")
                << " from " << arguments[0];
    // Rows skipped for having no keywords, text or files are mentioned only when there were any.
    if (outcome.skipped > 0) {
      context.out << " (skipped " << outcome.skipped << (outcome.skipped == 1 ? " row" : " rows")
                  << " without keywords, text or files)";
    }
    context.out << '\n';
  }
  return kExitOk;
}

}  // namespace velquo
