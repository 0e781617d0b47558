// Tokenizing and converting large generated scripts.
//   bench_editor --benchmark_filter=Tokenize   MB/s of the tokenizer, and its ratio to a
//                                              plain line-splitting pass (the floor)
//   bench_editor --benchmark_filter=Convert    the KLQ file form on 1, 10 and 100 MB,
//                                              beside a plain copy of the same text
#include "editor/KlqFile.h"
#include "editor/KlqTokenizer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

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

void BM_Tokenize50MB(benchmark::State& state) {
  const std::string& text = script50();
  klq::TSynKLQSyn syn;
  double tokenTime = 0, floorTime = 0;
  long long tokens = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    size_t lines = 0;
    forEachLine(text, [&](std::string_view) { ++lines; });
    benchmark::DoNotOptimize(lines);
    floorTime += seconds(t0);

    t0 = std::chrono::steady_clock::now();
    int number = 0;
    forEachLine(text, [&](std::string_view line) {
      syn.SetLine(line, ++number);
      while (!syn.GetEol()) {
        benchmark::DoNotOptimize(syn.GetTokenAttribute());
        ++tokens;
        syn.Next();
      }
    });
    tokenTime += seconds(t0);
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

}  // namespace

BENCHMARK_MAIN();
