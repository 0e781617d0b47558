// The reference database load on a large generated database, against the floor of
// reading every file of it into memory.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "syntax/SyntaxLoader.h"

namespace {

using namespace klq::syntax;

struct BigDatabase {
  std::string dir;
  std::vector<std::string> files;

  void write(const std::string& name, const std::string& text) {
    std::string path = dir + "/SYNTAX/" + name;
    klq::writeFileAtomic(path, text);
    files.push_back(path);
  }

  BigDatabase() {
    char tmpl[] = "/tmp/klq-bench-syntax-XXXXXX";
    dir = ::mkdtemp(tmpl);
    ::mkdir((dir + "/SYNTAX").c_str(), 0700);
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
      for (int n = 0; n < 400; ++n) {
        std::string item = kind + std::to_string(n);
        items += item + " - item text\r\n";
        cfg.push_back(item + "=!?" + item + ";");
        cfg.push_back(item + "_Description=" + std::to_string(n * 7 % 20000));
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
    for (int i = 0; cfg.size() < 30000; ++i)
      cfg.push_back("Trigger" + std::to_string(i % 400) + "_Option" + std::to_string(i / 400) +
                    "_Description=" + std::to_string(i % 20000));
    std::string text;
    for (const auto& l : cfg) text += l + "\r\n";
    write("KLQ.CFG", text);
    std::string descr, links;
    for (int i = 0; i < 20000; ++i) descr += "Description line " + std::to_string(i) + "\\\\more text\r\n";
    for (int i = 0; i < 5000; ++i)
      links += std::to_string(i * 4) + (i % 2 ? "_LinkImages=pic.bmp" : "_LinkFormats=[F1]") + "\r\n";
    write("Descr.txt", descr);
    write("Links.txt", links);
  }
  ~BigDatabase() { std::filesystem::remove_all(dir); }
};

BigDatabase& database() {
  static BigDatabase db;
  return db;
}

void BM_FullLoadSorted(benchmark::State& state) {
  BigDatabase& big = database();
  for (auto _ : state) {
    ReferenceDatabase db;
    LoadSink sink;
    SyntaxLoader(db, big.dir, sink).loadSyntax(true, false);
    benchmark::DoNotOptimize(db.syntaxValues.size());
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

BENCHMARK(BM_FullLoadSorted)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FastLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadAllFilesFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
