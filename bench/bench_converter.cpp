// The converter's per-file steps over 1,000 generated script files of 10 KB each.
#include "converter/FileConverter.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Adds blocks of three lines until the text has 10,000 bytes. The size is tested only between
// blocks, so the result overshoots by less than one block and ends with CR LF. The number n goes
// into the trigger names, so no two files are alike.
std::string scriptOf10K(int n) {
  std::string s = "XJQE\r\nAUTO_ScriptDate=01.01.2001\r\n";
  int i = 0;
  while (s.size() < 10'000) {
    s += "!?FU" + std::to_string(n) + "_" + std::to_string(i++) + ";\t  \r\n";
    s += "!!VRv1:S0 +1;   ** counter \t\r\n";
    s += "!!IF:M^A text for the player.^;\r\n";
  }
  return s;
}

// The constructor only makes the directory and keeps names and texts in memory, files[k] belonging
// to originals[k]. No script is on disk until reset() writes it.
struct Folder {
  std::string dir;
  std::vector<std::string> files;
  std::vector<std::string> originals;
  Folder() {
    char tmpl[] = "/tmp/klq-bench-convert-XXXXXX";
    dir = ::mkdtemp(tmpl);
    for (int n = 0; n < 1000; ++n) {
      files.push_back(dir + "/script" + std::to_string(n) + ".klq");
      originals.push_back(scriptOf10K(n));
    }
  }
  void reset() {
    for (size_t k = 0; k < files.size(); ++k) klq::writeFileAtomic(files[k], originals[k]);
  }
  ~Folder() { std::filesystem::remove_all(dir); }
};

void BM_ConvertRun1000Files(benchmark::State& state) {
  Folder folder;
  klq::converter::HeaderValues values{[] { return true; }, "KLQ Script Editor v.1.0.0",
                                      "15.12.2026"};
  for (auto _ : state) {
    // Conversion changes the files in place, so each pass needs the original texts back; writing
    // them stays outside the measured time.
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
    klq::converter::RunSummary summary;
    for (const auto& f : folder.files) summary.add(klq::converter::convertFile(f, values));
    if (summary.converted() != 1000) state.SkipWithError("a file was not converted");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_ConvertRun1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertScriptInMemory1000x10K(benchmark::State& state) {
  // Only the texts are used here; without reset() no script file is written.
  Folder folder;
  klq::converter::HeaderValues values{[] { return true; }, "KLQ Script Editor v.1.0.0",
                                      "15.12.2026"};
  for (auto _ : state) {
    for (const auto& s : folder.originals)
      benchmark::DoNotOptimize(klq::converter::convertScript(s, values));
  }
}
BENCHMARK(BM_ConvertScriptInMemory1000x10K)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
