// F6 in the main window on a generated 10 MB script (offscreen platform, the shipped
// sample database), until the results list is shown and painted:
//   BM_F6FirstOn10MB  the first F6 after a load of the database (the checker is built)
//   BM_F6On10MB       a later F6 (the checker is kept)
// The counter gives the number of diagnostics listed and marked.
#include "BenchMain.h"
#include "app/MainWindow.h"
#include "check/ui/CheckResults.h"
#include "check/ui/SyntaxCheckFeature.h"
#include "editor/ui/ScriptEditor.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "BenchScript.h"
#include "BenchWindow.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The mixed lines of the editor benchmarks with a problem in one line of 50.
void load10MB() {
  static const std::vector<std::string> lines = [] {
    auto l = makeLines(10u << 20);
    for (size_t i = 49; i < l.size(); i += 50) l[i] = "!!QQ:X; !!VR:S$open macro";
    return l;
  }();
  benchWindow().form->editor()->loadLines(lines);
  QApplication::processEvents();
}

klq::ui::SyntaxCheckFeature& feature() {
  return *benchWindow().form->context().feature<klq::ui::SyntaxCheckFeature>();
}

void f6() {
  benchWindow().form->commands().run(klq::app::cmd::CheckSyntax);
  if (auto* list = feature().resultsList()) list->viewport()->repaint();
  QApplication::processEvents();
}

void BM_F6FirstOn10MB(benchmark::State& state) {
  load10MB();
  for (auto _ : state) {
    state.PauseTiming();
    feature().syntaxLoaded();  // as after a reload: the checker is built anew
    state.ResumeTiming();
    f6();
  }
  state.counters["diagnostics"] = benchmark::Counter(double(feature().results().size()));
}
BENCHMARK(BM_F6FirstOn10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_F6On10MB(benchmark::State& state) {
  load10MB();
  f6();
  for (auto _ : state) f6();
  state.counters["diagnostics"] = benchmark::Counter(double(feature().results().size()));
}
BENCHMARK(BM_F6On10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv, closeBenchWindow); }
