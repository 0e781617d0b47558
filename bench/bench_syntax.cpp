// The reference database load on a large generated database, against the floor of
// reading every file of it into memory.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "syntax/SyntaxLoader.h"

namespace {

using namespace klq::syntax;

// The constructor writes every file and keeps its path in `files`, which lets BM_ReadAllFilesFloor
// read the same set that the loads are given. That is 1249 files: 402 for each of the three kinds,
// 40 format lists, and KLQ.CFG, Descr.txt and Links.txt.
struct BigDatabase {
  std::string dir;
  std::vector<std::string> files;

  void write(const std::string& name, const std::string& text) {
    std::string path = dir + "/SYNTAX/" + name;
    klq::writeFileAtomic(path, text);
    files.push_back(path);
  }

  BigDatabase() {
    // mkdtemp writes the final name over the six X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/klq-bench-syntax-XXXXXX";
    dir = ::mkdtemp(tmpl);
    ::mkdir((dir + "/SYNTAX").c_str(), 0700);
    // Configuration lines gather here while the list files are written, so KLQ.CFG can only follow
    // the loops and the padding below.
    std::vector<std::string> cfg = {"Version=3.5", "Language=English", "DateOfRelease=2005",
                                    "Comment=bench", "BegWord=Instruction0",
                                    "Descriptions=Descr.txt", "Links=Links.txt",
                                    "InsListIns=a\\\\b", "InsListCap=A\\\\B"};
    const char* kinds[] = {"Trigger", "Receiver", "Instruction"};
    for (const char* k : kinds) {
      std::string kind = k;
      cfg.push_back(kind + "_NumFlags=1000");
      cfg.push_back(kind + "_HintList=" + kind + "s.txt");
      cfg.push_back(kind + "_Caption=" + kind + "s");
      cfg.push_back(kind + "_IsOptions=YES");
      cfg.push_back(kind + "_CommonOption_HintList=" + kind + "Common.txt");
      cfg.push_back(kind + "_CommonOption_Caption=Common");
      std::string items, common;
      // Each item adds 13 configuration lines: its value, description, options list and ten
      // options. With six lines for the kind and 20 common options that makes 5226 lines a kind.
      for (int n = 0; n < 400; ++n) {
        std::string item = kind + std::to_string(n);
        items += item + " - item text\r\n";
        cfg.push_back(item + "=!?" + item + ";");
        cfg.push_back(item + "_Description=" + std::to_string(n * 7 % 20000));
        // The configuration spells this path with a backslash (Opt\Trigger0.txt), while the file
        // itself is written below with a slash.
        cfg.push_back(item + "_Option_HintList=Opt\\" + item + ".txt");
        std::string opts;
        for (int m = 0; m < 10; ++m) {
          opts += "option " + std::to_string(m) + "\r\n";
          cfg.push_back(item + "_Option" + std::to_string(m) + "=O" + std::to_string(m) + ";");
        }
        ::mkdir((dir + "/SYNTAX/Opt").c_str(), 0700);
        write("Opt/" + item + ".txt", opts);
      }
      for (int m = 0; m < 20; ++m) {
        common += "common " + std::to_string(m) + "\r\n";
        cfg.push_back(kind + "_CommonOption" + std::to_string(m) + "=C" + std::to_string(m));
      }
      write(kind + "s.txt", items);
      write(kind + "Common.txt", common);
    }
    for (int f = 1; f <= 40; ++f) {
      std::string fmt = "Format" + std::to_string(f);
      cfg.push_back(fmt + "_HintList=" + fmt + ".txt");
      cfg.push_back(fmt + "_Name=F" + std::to_string(f));
      cfg.push_back(fmt + "_Caption=Format " + std::to_string(f));
      std::string lines;
      for (int m = 0; m < 100; ++m) {
        lines += std::to_string(m) + " - value\r\n";
        cfg.push_back(fmt + "_" + std::to_string(m) + "=" + std::to_string(m));
      }
      write(fmt + ".txt", lines);
    }
    // The lines so far number 19807, so this adds 10193. i % 400 picks the trigger and i / 400 the
    // option: i = 401 gives Trigger1_Option1_Description=401. From i = 4000 on the option number
    // is 10 or more, past the ten lines of a trigger's options list.
    for (int i = 0; cfg.size() < 30000; ++i)
      cfg.push_back("Trigger" + std::to_string(i % 400) + "_Option" + std::to_string(i / 400) +
                    "_Description=" + std::to_string(i % 20000));
    std::string text;
    for (const auto& l : cfg) text += l + "\r\n";
    write("KLQ.CFG", text);
    std::string descr, links;
    for (int i = 0; i < 20000; ++i) descr += "Description line " + std::to_string(i) + "\\\\more text\r\n";
    // Link keys are every fourth number up to 19996, within the 20000 description lines, and the
    // two kinds alternate: 0_LinkFormats=[F1], then 4_LinkImages=pic.bmp.
    for (int i = 0; i < 5000; ++i)
      links += std::to_string(i * 4) + (i % 2 ? "_LinkImages=pic.bmp" : "_LinkFormats=[F1]") + "\r\n";
    write("Descr.txt", descr);
    write("Links.txt", links);
  }
  ~BigDatabase() { std::filesystem::remove_all(dir); }
};

// Built on the first call and shared by three benchmarks. Each calls this before its timed loop,
// so the generation is not measured.
BigDatabase& database() {
  static BigDatabase db;
  return db;
}

// Each iteration has a new database and sink, so no load meets the result of the one before;
// making and destroying them counts in the time. The load in BM_FastLoad differs only in the
// second argument.
void BM_FullLoadSorted(benchmark::State& state) {
  BigDatabase& big = database();
  for (auto _ : state) {
    ReferenceDatabase db;
    LoadSink sink;
    SyntaxLoader(db, big.dir, sink).loadSyntax(true, false);
    benchmark::DoNotOptimize(db.syntaxValues.size());
    // A run whose load counted errors is reported as failed, not with a time.
    if (db.errorCount != 0) state.SkipWithError("load reported errors");
  }
}

void BM_FastLoad(benchmark::State& state) {
  BigDatabase& big = database();
  for (auto _ : state) {
    ReferenceDatabase db;
    LoadSink sink;
    SyntaxLoader(db, big.dir, sink).loadSyntax(true, true);
    benchmark::DoNotOptimize(db.syntaxValues.size());
  }
}

void BM_ReadAllFilesFloor(benchmark::State& state) {
  BigDatabase& big = database();
  for (auto _ : state) {
    size_t total = 0;
    for (const auto& f : big.files) total += klq::readFile(f)->size();
    benchmark::DoNotOptimize(total);
  }
  state.counters["files"] = static_cast<double>(big.files.size());
}

// A database with one very large list: a receivers list of 1,000,000 lines, once without
// options and once with an options list per receiver (each of them absent, so the load
// writes its warning and its defaults for every receiver).
struct OneLargeList {
  std::string dir;
  std::vector<std::string> files;
  // Only the Receiver_IsOptions line differs between the two cases, so the gap between their
  // figures is the cost of the options.
  explicit OneLargeList(bool options) {
    char tmpl[] = "/tmp/klq-bench-syntax-large-XXXXXX";
    dir = ::mkdtemp(tmpl);
    ::mkdir((dir + "/SYNTAX").c_str(), 0700);
    std::string cfg = "Version=3.5\r\nLanguage=English\r\nDateOfRelease=2005\r\nComment=bench\r\n"
                      "BegWord=Instruction0\r\nInstruction0=XJQE\r\nDescriptions=Descr.txt\r\nLinks=Links.txt\r\n"
                      "Receiver_HintList=Receivers.txt\r\nReceiver_IsOptions=" +
                      std::string(options ? "YES" : "NO") + "\r\n";
    std::string list;
    list.reserve(30u << 20);
    // A line takes 31 bytes plus the digits of its number, about 37 MB for the whole list.
    for (int i = 0; i < 1000000; ++i) list += "!!R" + std::to_string(i) + " - a receiver of the bench\r\n";
    auto write = [&](const std::string& name, const std::string& text) {
      klq::writeFileAtomic(dir + "/SYNTAX/" + name, text);
      files.push_back(dir + "/SYNTAX/" + name);
    };
    write("KLQ.CFG", cfg);
    write("Receivers.txt", list);
    write("Descr.txt", "d\r\n");
    write("Links.txt", "0_LinkImages=a.bmp\r\n");
  }
  ~OneLargeList() { std::filesystem::remove_all(dir); }
};

void BM_OneLargeListLoad(benchmark::State& state) {
  OneLargeList big(state.range(0) != 0);
  for (auto _ : state) {
    ReferenceDatabase db;
    LoadSink sink;
    SyntaxLoader(db, big.dir, sink).loadSyntax(true, false);
    benchmark::DoNotOptimize(db.lists[1].size());
  }
  // The library times only the loop above, so the floor is timed by hand, as wall time, while the
  // files still exist. Three passes are summed in seconds and averaged: 0.06 s in all gives 20 ms.
  double floor = 0;
  for (int i = 0; i < 3; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    size_t total = 0;
    for (const auto& f : big.files) total += klq::readFile(f)->size();
    benchmark::DoNotOptimize(total);
    floor += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["read_floor_ms"] = floor / 3 * 1000;
}
// With a fixed iteration count the library need not call the function repeatedly to find one,
// which would write the million lines again each time.
BENCHMARK(BM_OneLargeListLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// A database whose 100 receivers' option lists all name one 10 MB list file, and a list
// file that says it is 2 GB of zero bytes after two lines: each loads in about the time
// of reading its files once (the sparse one only to its first zero byte).
struct OddDatabase {
  std::string dir;
  explicit OddDatabase(bool sparse) {
    char tmpl[] = "/tmp/klq-bench-syntax-odd-XXXXXX";
    dir = ::mkdtemp(tmpl);
    ::mkdir((dir + "/SYNTAX").c_str(), 0700);
    std::string cfg = "Version=1\r\nLanguage=E\r\nDateOfRelease=1\r\nComment=c\r\nDescriptions=D.txt\r\n";
    if (sparse) {
      cfg += "Trigger_HintList=Sparse.txt\r\n";
      klq::writeFileAtomic(dir + "/SYNTAX/Sparse.txt", "first\r\nsecond\r\n");
      // The 2 is widened before the shift, as 2 << 30 does not fit a 32-bit int. Zeros follow the
      // 15 bytes of text up to 2,147,483,648 bytes. If that fails the program stops, since the
      // case would otherwise time a 15-byte file.
      if (::truncate((dir + "/SYNTAX/Sparse.txt").c_str(), off_t(2) << 30) != 0) std::abort();
    } else {
      cfg += "Receiver_HintList=R.txt\r\nReceiver_IsOptions=YES\r\n";
      std::string receivers, options;
      for (int i = 0; i < 100; ++i) {
        // Reading the shared file anew for each of the 100 receivers would take in about 1 GB,
        // which would show plainly in the figure.
        cfg += "Receiver" + std::to_string(i) + "_Option_HintList=Big.txt\r\n";
        receivers += "!!R" + std::to_string(i) + "\r\n";
      }
      while (options.size() < (10u << 20)) options += "option line " + std::to_string(options.size()) + "\r\n";
      klq::writeFileAtomic(dir + "/SYNTAX/R.txt", receivers);
      klq::writeFileAtomic(dir + "/SYNTAX/Big.txt", options);
    }
    klq::writeFileAtomic(dir + "/SYNTAX/KLQ.CFG", cfg);
    klq::writeFileAtomic(dir + "/SYNTAX/D.txt", "d\r\n");
  }
  ~OddDatabase() { std::filesystem::remove_all(dir); }
};

void BM_OddDatabaseLoad(benchmark::State& state) {
  OddDatabase odd(state.range(0) != 0);
  for (auto _ : state) {
    ReferenceDatabase db;
    LoadSink sink;
    SyntaxLoader(db, odd.dir, sink).loadSyntax(true, false);
    benchmark::DoNotOptimize(db.lists[3].size());
  }
}
// The argument name appears in the results: sparse:0 is the shared 10 MB list, sparse:1 the
// zero-filled file.
BENCHMARK(BM_OddDatabaseLoad)->ArgName("sparse")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// These three use the same files, so their figures compare directly. Only the statistics over the
// five repetitions are printed, not the single runs.
BENCHMARK(BM_FullLoadSorted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FastLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAllFilesFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
