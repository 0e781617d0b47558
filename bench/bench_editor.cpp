// Tokenizing and converting large generated scripts.
//   bench_editor --benchmark_filter=Tokenize   MB/s of the tokenizer, and its ratio to a
//                                              plain line-splitting pass (the floor), in
//                                              process CPU time
//   bench_editor --benchmark_filter=Convert    the KLQ file form on 1, 10 and 100 MB,
//                                              beside a plain copy of the same text
//   bench_editor --benchmark_filter=ShortLines the engine on 40 MB of line feeds (many
//                                              short lines), per MB and against a copy
//   bench_editor --benchmark_filter=Cli        the built `klq` as a process: seconds and
//                                              peak memory of each command on 40 MB of
//                                              line feeds and on a 100 MB script, beside
//                                              `cp` of the same file (run it alone: the
//                                              peak counts pages of this process that a
//                                              forked child starts with)
#include "editor/KlqFile.h"
#include "editor/KlqTokenizer.h"

#include <benchmark/benchmark.h>

#include "platform/Files.h"
#include "platform/Text.h"
#include "textres/TextResources.h"

#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A script of about `bytes` bytes, lines ended by CR LF, mixing every token shape.
std::string makeScript(size_t bytes) {
  static const char* const lines[] = {
      "XJQE",
      "AUTO_ScriptDate=12.03.2024",
      "* a whole-line remark with some words in it",
      "!?FU1;   the function that opens the map !!VRv1:S0; !!VRv2:S1 +3;",
      "!!IF:M^Hello, $name$ from the castle!^; show the message",
      "  !#DC12345/67/89;\t",
      "!?OB(45)&-1;comment !!UN:P1/0;",
      "$$$macro$ and more text   ",
      "",
      "!!MO-1:G?y5;  y5 = [ 1, 2, 3 ] ~ % & | @",
  };
  std::string s;
  s.reserve(bytes + 128);
  for (size_t i = 0; s.size() < bytes; ++i) {
    s += lines[i % (sizeof lines / sizeof *lines)];
    s += "\r\n";
  }
  return s;
}

const std::string& script50() {
  static const std::string s = makeScript(50u << 20);
  return s;
}

// Calls fn(line) for every line of the buffer.
template <class Fn>
void forEachLine(const std::string& text, Fn&& fn) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    const char* stop = nl ? nl : end;
    const char* lineEnd = (stop > p && stop[-1] == '\r') ? stop - 1 : stop;
    fn(std::string_view(p, size_t(lineEnd - p)));
    p = nl ? nl + 1 : end;
  }
}

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Process CPU time: what the machine's other work does not add to.
double cpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_Tokenize50MB(benchmark::State& state) {
  const std::string& text = script50();
  klq::TSynKLQSyn syn;
  double tokenTime = 0, floorTime = 0;
  long long tokens = 0;
  for (auto _ : state) {
    double t0 = cpuSeconds();
    size_t lines = 0;
    forEachLine(text, [&](std::string_view) { ++lines; });
    benchmark::DoNotOptimize(lines);
    floorTime += cpuSeconds() - t0;

    t0 = cpuSeconds();
    int number = 0;
    forEachLine(text, [&](std::string_view line) {
      syn.SetLine(line, ++number);
      while (!syn.GetEol()) {
        benchmark::DoNotOptimize(syn.GetTokenAttribute());
        ++tokens;
        syn.Next();
      }
    });
    tokenTime += cpuSeconds() - t0;
  }
  const double mb = double(text.size()) / (1 << 20) * double(state.iterations());
  state.counters["tokenizer_MBps"] = mb / tokenTime;
  state.counters["floor_MBps"] = mb / floorTime;
  state.counters["ratio_to_floor"] = tokenTime / floorTime;
  state.counters["tokens"] = double(tokens) / double(state.iterations());
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_Tokenize50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Convert(benchmark::State& state) {
  const std::string text = makeScript(size_t(state.range(0)) << 20);
  std::string out;  // reused, so fresh pages of a new buffer do not count
  for (auto _ : state) {
    klq::ConvertToKlqText(text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_Convert)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PlainCopy(benchmark::State& state) {
  const std::string text = makeScript(size_t(state.range(0)) << 20);
  std::string out;
  for (auto _ : state) {
    out.clear();
    out.reserve(text.size() + 1);
    for (char c : text) out += c;  // byte by byte, as the conversion appends
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(text.size()) * state.iterations());
}
BENCHMARK(BM_PlainCopy)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- many short lines ----

const std::string& lineFeeds40() {
  static const std::string s(40u << 20, '\n');
  return s;
}

void BM_ShortLinesToKlq(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(klq::fileBytesToKlqText(lineFeeds40()).size());
  state.SetBytesProcessed(int64_t(lineFeeds40().size()) * state.iterations());
}
BENCHMARK(BM_ShortLinesToKlq)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ShortLinesTokens(benchmark::State& state) {
  klq::TSynKLQSyn syn;
  for (auto _ : state) {
    int number = 0;
    long long tokens = 0;
    klq::forEachLine(lineFeeds40(), [&](std::string_view line) {
      syn.SetLine(line, ++number);
      while (!syn.GetEol()) {
        ++tokens;
        syn.Next();
      }
    });
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(int64_t(lineFeeds40().size()) * state.iterations());
}
BENCHMARK(BM_ShortLinesTokens)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ShortLinesTextres(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = lineFeeds40();
    klq::toCrLfLinesInPlace(text);
    benchmark::DoNotOptimize(klq::textres::scan(text).lines);
  }
  state.SetBytesProcessed(int64_t(lineFeeds40().size()) * state.iterations());
}
BENCHMARK(BM_ShortLinesTextres)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ShortLinesPlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    std::string copy = lineFeeds40();
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(int64_t(lineFeeds40().size()) * state.iterations());
}
BENCHMARK(BM_ShortLinesPlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- the command line as a process ----

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;  // user + system: what the command costs on a busy machine
  double peakMB = 0;
  int code = -1;
};

// Runs argv with standard output to /dev/null; its time and peak resident memory.
Run runProcess(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  Run r;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage use {};
  ::wait4(pid, &status, 0, &use);
  r.seconds = seconds(t0);
  r.peakMB = double(use.ru_maxrss) / 1024.0;
  r.cpuSeconds = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                 double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string klqExecutable() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self(buf, n > 0 ? size_t(n) : 0);
  return self.substr(0, self.rfind('/')) + "/../program/klq";
}

struct CliFiles {
  std::string dir, lineFeeds, script100;
  CliFiles() {
    char tmpl[] = "/tmp/klq-bench-cli-XXXXXX";
    dir = ::mkdtemp(tmpl);
    lineFeeds = dir + "/lf.klq";
    script100 = dir + "/big.klq";
    // Not through the kept buffers: a forked child would count the parent's pages.
    klq::writeFileAtomic(lineFeeds, std::string(40u << 20, '\n'));
    klq::writeFileAtomic(script100, makeScript(100u << 20));
  }
  ~CliFiles() { std::filesystem::remove_all(dir); }
};

CliFiles& cliFiles() {
  static CliFiles f;
  return f;
}

void cliBench(benchmark::State& state, const std::string& file, std::vector<std::string> args,
              const std::function<void()>& beforeEach = {}) {
  const std::string klq = klqExecutable();
  if (!klq::pathExists(klq)) {
    state.SkipWithError("klq is not built");
    return;
  }
  const double fileMB = double(std::filesystem::file_size(file)) / (1 << 20);
  args.insert(args.begin(), klq);
  Run worst;
  double total = 0, cpu = 0;
  for (auto _ : state) {
    if (beforeEach) beforeEach();
    Run r = runProcess(args);
    if (r.code != 0) state.SkipWithError("klq failed");
    total += r.seconds;
    cpu += r.cpuSeconds;
    worst.peakMB = std::max(worst.peakMB, r.peakMB);
    state.SetIterationTime(r.seconds);
  }
  state.counters["peak_MB"] = worst.peakMB;
  state.counters["peak_per_file_size"] = worst.peakMB / fileMB;
  state.counters["MBps"] = fileMB * double(state.iterations()) / total;
  state.counters["cpu_MBps"] = fileMB * double(state.iterations()) / cpu;
  state.counters["cpu_s"] = cpu / double(state.iterations());
}

void BM_CliShortLines(benchmark::State& state) {
  CliFiles& f = cliFiles();
  const std::string out = f.dir + "/out.klq";
  switch (state.range(0)) {
    case 0: state.SetLabel("tokens"); cliBench(state, f.lineFeeds, {"tokens", f.lineFeeds}); break;
    case 1: state.SetLabel("to-klq"); cliBench(state, f.lineFeeds, {"to-klq", f.lineFeeds, out}); break;
    case 2: state.SetLabel("textres"); cliBench(state, f.lineFeeds, {"textres", f.lineFeeds}); break;
    case 3: {
      // The file is converted in place: each run gets a fresh copy of the line feeds.
      state.SetLabel("convert");
      const std::string copy = f.dir + "/convert.klq";
      cliBench(state, f.lineFeeds, {"convert", copy}, [&] {
        std::filesystem::copy_file(f.lineFeeds, copy, std::filesystem::copy_options::overwrite_existing);
      });
      break;
    }
  }
}
BENCHMARK(BM_CliShortLines)->DenseRange(0, 3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Cli100MB(benchmark::State& state) {
  CliFiles& f = cliFiles();
  const std::string out = f.dir + "/out.klq";
  switch (state.range(0)) {
    case 0: {
      state.SetLabel("cp (the floor)");
      Run r;
      double cpu = 0;
      for (auto _ : state) {
        r = runProcess({"/bin/cp", f.script100, out});
        cpu += r.cpuSeconds;
        state.SetIterationTime(r.seconds);
      }
      state.counters["peak_MB"] = r.peakMB;
      state.counters["cpu_s"] = cpu / double(state.iterations());
      break;
    }
    case 1: state.SetLabel("to-klq"); cliBench(state, f.script100, {"to-klq", f.script100, out}); break;
    case 2: state.SetLabel("tokens --count"); cliBench(state, f.script100, {"tokens", "--count", f.script100}); break;
  }
}
BENCHMARK(BM_Cli100MB)->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
