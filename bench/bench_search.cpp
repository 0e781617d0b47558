// Search and replace on a generated 10 MB script with 100,000 occurrences:
//   BM_CopyProcess     `cp FILE OUT` (the floor `klq replace` is measured against)
//   BM_KlqReplace      `klq replace -o OUT cat dog FILE`
//   BM_ReplaceAllCore  the engine's replace all alone, in this process
//   BM_FindAllCore     every occurrence, forward, case folded
// The two process figures are wall times; their CPU time (the child's) is the counter
// child_cpu_ms.
#include "editor/CodePage.h"
#include "platform/Files.h"
#include "search/SearchEngine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// About 10 MB of script lines; exactly 100,000 of them hold "cat" as a whole word.
const std::string& script() {
  static const std::string text = [] {
    static const char* const plain[] = {
        "!?FU1;   the function that opens the map !!VRv1:S0; !!VRv2:S1 +3;",
        "!!IF:M^Hello, $name$ from the castle!^; show the message",
        "* a whole-line remark about other things", ""};
    std::string t;
    t.reserve(11u << 20);
    int occurrences = 0;
    for (size_t i = 0; t.size() < (10u << 20); ++i) {
      if (i % 2 == 0 && occurrences < 100000) {
        t += "!!VRv3:S7; the cat sits here\r\n";
        ++occurrences;
      } else {
        t += plain[i % 4];
        t += "\r\n";
      }
    }
    return t;
  }();
  return text;
}

// The script and the outputs, removed when the run ends.
std::string tempDir() {
  static const struct Made {
    std::string dir;
    Made() : dir(std::filesystem::temp_directory_path() / "klq_bench_search_XXXXXX") {
      if (!::mkdtemp(dir.data())) std::abort();
      klq::writeFileAtomic(dir + "/in.klq", script());
    }
    ~Made() { std::filesystem::remove_all(dir); }
  } made;
  return made.dir;
}

double childCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void runProcess(benchmark::State& state, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double cpu = 0;
  for (auto _ : state) {
    const double cpu0 = childCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the process failed");
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    cpu += childCpuMs() - cpu0;
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
}

void BM_CopyProcess(benchmark::State& state) {
  runProcess(state, {"/bin/cp", tempDir() + "/in.klq", tempDir() + "/copy.klq"});
}
BENCHMARK(BM_CopyProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_KlqReplace(benchmark::State& state) {
  runProcess(state, {KLQ_BIN_DIR "/klq", "replace", "-o", tempDir() + "/out.klq", "cat", "dog",
                     tempDir() + "/in.klq"});
}
BENCHMARK(BM_KlqReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReplaceAllCore(benchmark::State& state) {
  const std::string& text = script();
  for (auto _ : state) {
    auto r = klq::search::replaceAll(text, 1, int(text.size()) + 1, "cat", "dog", {}, klq::CodePage::standard());
    if (r.count != 100000) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(klq::search::applyReplacement(text, r));
  }
}
BENCHMARK(BM_ReplaceAllCore)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FindAllCore(benchmark::State& state) {
  const std::string& text = script();
  const klq::search::TextSearch search("CAT", {false, true, false}, klq::CodePage::standard());
  for (auto _ : state) {
    auto all = search.findAll(text, 1, int(text.size()) + 1);
    if (all.size() != 100000) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_FindAllCore)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
