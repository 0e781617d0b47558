// The script information and a library item made from 40 MB of line feeds and from a
// script of 5 million short lines, as `klq info` and `klq library write` make them,
// against the floor of one pass over the text's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "editor/ScriptInformation.h"
#include "library/LibraryFile.h"

namespace {

const std::string& input(int kind) {
  static const std::string lineFeeds(std::size_t(40) << 20, '\n');
  static const std::string shortLines = [] {
    std::string s;
    s.reserve(20u << 20);
    for (int i = 0; i < 5000000; ++i) s += "xyz\n";
    return s;
  }();
  return kind == 0 ? lineFeeds : shortLines;
}

void BM_InfoOfText(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const klq::ScriptInfo info = klq::scriptInformationOfText(text, "/s/a.klq", 1000, 0, 0);
    benchmark::DoNotOptimize(info.rowsAfter.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_InfoOfText)->ArgName("shortLines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ReportAggregatesOnly(true);

void BM_LibraryItemPieces(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t total = 0;
    klq::library::forEachLibraryFilePiece("T", "", text, [&](std::string_view piece) { total += piece.size(); });
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryItemPieces)->ArgName("shortLines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// The floor: counting the line feeds of the text.
void BM_CountLineFeedsFloor(benchmark::State& state) {
  const std::string& text = input(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CountLineFeedsFloor)->ArgName("shortLines")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
