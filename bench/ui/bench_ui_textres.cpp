// Window-driven runs of the text resources manager and the file converter, with the
// share of the time spent letting window events run.
#include "BenchMain.h"
#include "converter/ui/FileConverterWindow.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "support/ui/ScriptedDialogs.h"
#include "textres/ui/TextResourcesWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Times TTxtResMan's search and its save of all edited texts on a generated script, and
// TForm_ReConvertKLQ's conversion of a folder of generated files. Each benchmark calls the
// window's own methods, sums the wall time of the measured call in `total` and the window's
// lastEventTimeNs() in `events`, and reports the second as a percentage of the first. The event
// time is read straight after the call it belongs to. The language object built here is shared by
// the windows and lives until the program ends.
const klq::LanguageFile& builtInLanguage() {
  static const klq::LanguageFile language;
  return language;
}

// Gives 205,001 lines: the head line, four for each of the 50,000 numbers and a fifth for every
// tenth number, whose message runs on to a second line. Number 10 gives five lines, number 11
// four.
std::vector<std::string> scriptLines() {
  std::vector<std::string> lines{"XJQE"};
  for (int i = 0; i < 50'000; ++i) {
    lines.push_back("!?FU" + std::to_string(i) + ";");
    if (i % 10 == 0) {
      lines.push_back("!!IF:M^Message number " + std::to_string(i) + "; the hero finds the chest");
      lines.push_back("and opens it^;");
    } else {
      lines.push_back("!!IF:M^Message number " + std::to_string(i) + "; the hero finds the chest^;");
    }
    lines.push_back("!!VRv1:S0 +1 *2 :3;  ** plain instruction, no text here at all *********");
    lines.push_back("** a comment line between the instructions, no caret ******");
  }
  return lines;
}

void BM_WindowSearch10MB(benchmark::State& state) {
  klq::ui::ScriptEditor editor;
  editor.loadLines(scriptLines());
  klq::ui::ScriptedMessages messages;
  TTxtResMan window(&editor, builtInLanguage(), "KLQ Script Editor v.1.0.0");
  double events = 0, total = 0;
  // The window is kept between iterations, so the second and third searches start from one that
  // has been searched already.
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    window.search();
    total += double(t.nsecsElapsed());
    events += double(window.lastEventTimeNs());
  }
  state.counters["texts"] = double(window.entries().size());
  state.counters["MB"] = double(editor.textLength()) / 1e6;
  state.counters["event_share_%"] = 100.0 * events / total;
}
BENCHMARK(BM_WindowSearch10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every `state.range(0)`-th text edited, then "Save all".
void BM_WindowSaveAll(benchmark::State& state) {
  klq::ui::ScriptEditor editor;
  const auto lines = scriptLines();
  klq::ui::ScriptedMessages messages;
  double events = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    editor.loadLines(lines);
    TTxtResMan window(&editor, builtInLanguage(), "KLQ Script Editor v.1.0.0");
    window.search();
    QElapsedTimer edit;
    edit.start();
    // With the argument 1000 this edits texts 0, 1000, 2000 and so on; the index in the new text
    // makes each edit different.
    for (int i = 0; i < int(window.entries().size()); i += int(state.range(0))) {
      window.showMessageAt(i);
      window.findChild<QPlainTextEdit*>("Memo1")->setPlainText("An edited\ntext " + QString::number(i));
    }
    state.counters["edit_ms"] = double(edit.elapsed());
    state.ResumeTiming();
    // This timer covers the save alone, while the benchmark's own clock also runs on through the
    // window's destruction at the end of the iteration.
    QElapsedTimer t;
    t.start();
    window.saveAll();
    total += double(t.nsecsElapsed());
    events += double(window.lastEventTimeNs());
  }
  state.counters["event_share_%"] = 100.0 * events / total;
}
BENCHMARK(BM_WindowSaveAll)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConverterWindow1000Files(benchmark::State& state) {
  char tmpl[] = "/tmp/klq-bench-ui-convert-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 0; n < 1000; ++n) {
    std::string s = "XJQE\r\nAUTO_ScriptDate=01.01.2001\r\n";
    // Stops once the size reaches 10,000 bytes, so the thousand files hold about 10 MB together.
    for (int i = 0; s.size() < 10'000; ++i)
      s += "!?FU" + std::to_string(i) + ";\t  \r\n!!VRv1:S0 +1;   ** counter \t\r\n";
    files.emplace_back(dir + "/s" + std::to_string(n) + ".klq", s);
  }
  klq::Registry registry(dir + "/registry.reg");
  klq::ui::ScriptedMessages messages;
  double events = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Written again before each iteration, with the clock paused, because the conversion works on
    // these files and each run must start from the same bytes.
    for (auto& [p, b] : files) klq::writeFileAtomic(p, b);
    TForm_ReConvertKLQ window(registry, builtInLanguage(), "KLQ Script Editor v.1.0.0");
    window.setFolder(QString::fromStdString(dir));
    window.selectAll();
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    window.convertSelected();
    total += double(t.nsecsElapsed());
    events += double(window.lastEventTimeNs());
    // A partial conversion would look faster than it is, so it counts as an error.
    if (window.lastRun().converted() != 1000) state.SkipWithError("a file was not converted");
  }
  state.counters["event_share_%"] = 100.0 * events / total;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ConverterWindow1000Files)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// No cleanup function is passed, since each window here is local to its benchmark.
int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
