// Text resource scan over a generated 10 MB script with 50,000 texts, and the list
// operations on its result.
#include "textres/TextResources.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About 10 MB: 50,000 instructions with a text each (every tenth over two lines), padded
// with plain instruction lines.
const std::string& script() {
  // Built once, on the first call. The text comes to about 10.25 million bytes, inside the
  // reserve, so the string does not regrow while it is filled.
  static const std::string s = [] {
    std::string out;
    out.reserve(10'500'000);
    out += "XJQE\r\n";
    for (int i = 0; i < 50'000; ++i) {
      out += "!?FU" + std::to_string(i) + ";\r\n";
      // The text between the carets holds a semicolon, and for i = 0, 10, 20 and so on a line
      // break too, so neither may be taken as its end.
      out += "!!IF:M^Message number " + std::to_string(i) + "; the hero finds the chest";
      if (i % 10 == 0) out += "\r\nand opens it";
      out += "^;\r\n";
      out += "!!VRv1:S0 +1 *2 :3;  ** plain instruction, no text here at all *********\r\n";
      out += "** a comment line between the instructions, no caret ******\r\n";
    }
    return out;
  }();
  return s;
}

void BM_Scan(benchmark::State& state) {
  const std::string& s = script();
  std::size_t found = 0;
  for (auto _ : state) {
    auto r = klq::textres::scan(s);
    found = r.entries.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["texts"] = double(found);
  state.counters["MB"] = double(s.size()) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size()));
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

// The scan of BM_Scan with both callbacks set, so the gap between the two figures is their cost.
// stopRequested answers false each time and so never asks for an early end.
void BM_ScanWithProgress(benchmark::State& state) {
  const std::string& s = script();
  for (auto _ : state) {
    std::size_t last = 0;
    klq::textres::ScanCallbacks cb;
    cb.onLine = [&](std::size_t lines, std::size_t) { last = lines; };
    cb.stopRequested = [] { return false; };
    auto r = klq::textres::scan(s, cb);
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_ScanWithProgress)->Unit(benchmark::kMillisecond);

void BM_CopyPasteList(benchmark::State& state) {
  auto entries = klq::textres::scan(script()).entries;
  std::vector<std::string> texts;
  for (auto& e : entries) texts.push_back(e.text);
  for (auto _ : state) {
    std::string list = klq::textres::joinList(texts, true);
    // The target has one slot for each text and is made anew in every iteration, within the
    // measured time.
    std::vector<std::string> back(texts.size());
    klq::textres::pasteList(back, list);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_CopyPasteList)->Unit(benchmark::kMillisecond);

void BM_PlanSaveAllEveryTextChanged(benchmark::State& state) {
  const auto scanned = klq::textres::scan(script()).entries;
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration edits a fresh copy; editing one list again and again would lengthen its texts
    // by nine characters a round. Copying and editing stay out of the time, and planSaveAll is
    // given the unedited script.
    auto entries = scanned;
    for (auto& e : entries) e.text += " (edited)";
    state.ResumeTiming();
    auto plan = klq::textres::planSaveAll(entries, script());
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_PlanSaveAllEveryTextChanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
