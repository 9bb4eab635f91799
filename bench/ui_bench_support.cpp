/*
 * Supplies the phrase library and the Qt setup shared by the window benchmarks.
 */
#include "ui_bench_support.h"

#include <benchmark/benchmark.h>

#include "store_corpus.h"
#include "ui/toolkit/skin.h"

namespace velquo::bench {

std::vector<ImportRow> MakeWindowLibrary(int count) {
  static const char* const kFiles[] = {"[file=/srv/docs/报价单.pdf]\r\n",
                                       "[file=/srv/docs/合同.docx]\r\n[file=/srv/docs/a.png]\r\n",
                                       "[file=/srv/pictures/新品.jpg]\r\n"};
  std::vector<ImportRow> rows = MakePhrases(count, "话术");
  // Rows 0, 10, 20, … take the three file lists in turn, replacing the file MakePhrases gave those
  // same rows.
  for (std::size_t i = 0; i < rows.size(); i += 10) rows[i].file = kFiles[(i / 10) % 3];
  return rows;
}

int RunWindowBenchmarks(int argc, char** argv) {
  // Without DISPLAY, Qt uses the offscreen platform so the benchmarks run headless. The
  // application and skin exist before any benchmark runs.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  skin::Apply(app);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace velquo::bench
