// The syntax check on a generated 100 MB script (the shipped sample database):
//   BM_KlqTokensCount  `klq tokens --count FILE` (the floor `klq check` is measured against)
//   BM_KlqCheck        `klq check --program-dir PROGRAM FILE`
//   BM_CheckCore       the checker alone on the text in memory, in this process
// The process figures are wall times; the counter gives the child's CPU time. (Its peak
// memory cannot be read here: a child forked from this process counts this process's
// copy of the script until it starts klq. Measure it with `/usr/bin/time -v klq ...`.)
#include "check/SyntaxChecker.h"
#include "platform/Files.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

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

// About 100 MB of mixed lines; one line in 50 holds a problem, some strings and
// commands run over several lines.
const std::string& script() {
  static const std::string text = [] {
    static const char* const lines[] = {
        "XJQE",
        "!?FU1;   the function that opens the map !!VRv1:S0; !!VRv2:S1 +3;",
        "!!FU:P^Hello, $name$ from the castle!^; show the message",
        "* a whole-line remark about other things",
        "",
        "!?OB45/12/0;comment !!MS:P1/0;",
        "!!VRv7:S^a text that runs",
        "over two lines^;",
        "AUTO_ScriptDate=12.03.2024",
        "!!TM1:S1/999/1/1; !!FL#:X7;"};
    std::string t = "XJQE\r\n";
    t.reserve(101u << 20);
    for (size_t i = 0; t.size() < (100u << 20); ++i) {
      t += (i % 50 == 49) ? "!!QQ:X; !!VR:S$open macro" : lines[i % 10];
      t += "\r\n";
    }
    return t;
  }();
  return text;
}

std::string tempDir() {
  static const struct Made {
    std::string dir;
    Made() : dir(std::filesystem::temp_directory_path() / "klq_bench_check_XXXXXX") {
      if (!::mkdtemp(dir.data())) std::abort();
      klq::writeFileAtomic(dir + "/in.klq", script());
    }
    ~Made() { std::filesystem::remove_all(dir); }
  } made;
  return made.dir;
}

void runProcess(benchmark::State& state, std::vector<std::string> args, int expectedCode) {
  tempDir();
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double cpu = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    rusage u{};
    ::wait4(pid, &status, 0, &u);
    const auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedCode) state.SkipWithError("the process failed");
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    cpu += (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  }
  state.counters["child_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(script().size()));
}

void BM_KlqTokensCount(benchmark::State& state) {
  runProcess(state, {KLQ_BIN_DIR "/klq", "tokens", "--count", tempDir() + "/in.klq"}, 0);
}
BENCHMARK(BM_KlqTokensCount)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_KlqCheck(benchmark::State& state) {
  runProcess(state, {KLQ_BIN_DIR "/klq", "check", "--program-dir", KLQ_BIN_DIR, tempDir() + "/in.klq"}, 1);
}
BENCHMARK(BM_KlqCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CheckCore(benchmark::State& state) {
  klq::syntax::ReferenceDatabase db;
  klq::syntax::LoadSink quiet;
  klq::syntax::SyntaxLoader(db, KLQ_BIN_DIR, quiet).loadSyntax(true, false);
  const klq::check::SyntaxChecker checker(db, klq::check::SyntaxChecker::listFilesOf(db, KLQ_BIN_DIR));
  struct Counting : klq::check::DiagnosticSink {
    long n = 0;
    void diagnostic(const klq::check::Diagnostic&) override { ++n; }
  } sink;
  const std::string& text = script();
  for (auto _ : state) {
    sink.n = 0;
    checker.check(text, sink);
  }
  state.counters["diagnostics"] = benchmark::Counter(double(sink.n));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CheckCore)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
