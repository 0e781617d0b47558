// Search and replace in the main window on a generated 10 MB script (offscreen
// platform). Each figure is the process CPU of the step until the window is idle again
// (the pending events, painting among them, processed): counters cpu_ms_min/_max.
//   BM_FindNext/0    F3 from the top of a script just opened to a word near its end
//   BM_FindNext/1    each further F3 (the next occurrence, five lines on)
//   BM_PlainFind     the floor: memmem over the document's bytes to that word
//   BM_ReplaceYes    each "Yes" of a replace with confirmation: the first and the next five
//   BM_YesToAll      "Yes to all" on the first offer, 100,000 occurrences replaced
//   BM_UndoYesToAll  one undo of it
//   BM_Edit/k/m/p    a single edit: k = 0 typed character, 1 replaced line, 2 inserted
//                    line, 3 deleted line, 4 replaced selection; m = 0 at the end,
//                    1 in the middle; p = 1 painted (processed events), 0 the edit alone
//   BM_Paint         a full repaint of the editor's view, for reference
#include "BenchMain.h"
#include "editor/ui/ScriptEditor.h"
#include "search/ui/SearchDialogs.h"
#include "search/ui/SearchFeature.h"
#include "support/ui/ScriptedDialogs.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "BenchScript.h"
#include "BenchWindow.h"

#include <cstring>

namespace {

klq::search::TSRForm& searchDialog() {
  return benchWindow().form->context().feature<klq::search::SearchFeature>()->searchDialog();
}
klq::search::TCRForm& confirmDialog() {
  return benchWindow().form->context().feature<klq::search::SearchFeature>()->confirmDialog();
}

// About 10 MB; every other line, 100,000 in all, holds "cat".
const std::vector<std::string>& catLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l;
    const auto plain = makeLines(10u << 20);
    size_t total = 0;
    for (size_t i = 0; total < (10u << 20); ++i) {
      l.push_back(i % 2 == 0 && i / 2 < 100000 ? "!!VRv3:S7; the cat sits here" : plain[i % plain.size()]);
      total += l.back().size() + 2;
    }
    return l;
  }();
  return lines;
}

// About 10 MB of mixed lines; "zebra" stands in eight lines near the end, five apart.
constexpr int kZebras = 8;
const std::vector<std::string>& zebraLines() {
  static const std::vector<std::string> lines = [] {
    auto l = makeLines(10u << 20);
    for (int k = 0; k < kZebras; ++k) l[l.size() - 100 + size_t(5 * k)] = "!!VRv9:S1; the zebra waits here";
    return l;
  }();
  return lines;
}

// The script loaded anew (nothing coloured past the first screen), the caret at the top.
void loadAtTop(const std::vector<std::string>& lines) {
  auto& e = benchWindow().editor();
  e.loadLines(lines);
  e.setSelection(1, 1);
  QApplication::processEvents();
}

void f3() {
  benchWindow().form->commands().run(klq::app::cmd::SearchAgain);
  QApplication::processEvents();
}

int zebraLine(int k) { return int(zebraLines().size()) - 100 + 5 * k + 1; }

void BM_FindNext(benchmark::State& state) {
  klq::ui::ScriptedMessages messages;
  const bool further = state.range(0) == 1;
  searchDialog().cbSearchText->setEditText("zebra");
  searchDialog().rbForward->setChecked(true);
  CpuSpread cpu;
  for (auto _ : state) {
    state.PauseTiming();
    loadAtTop(zebraLines());
    if (further) f3();
    state.ResumeTiming();
    for (int k = further ? 1 : 0; k < (further ? kZebras : 1); ++k) {
      cpu.start();
      f3();
      cpu.stop();
      if (benchWindow().editor().caretLine() != zebraLine(k)) state.SkipWithError("not found");
    }
  }
  cpu.report(state);
}
BENCHMARK(BM_FindNext)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainFind(benchmark::State& state) {
  loadAtTop(zebraLines());
  auto* sci = benchWindow().editor().component();
  CpuSpread cpu;
  for (auto _ : state) {
    cpu.start();
    const long length = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const char* text = static_cast<const char*>(sci->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const void* hit = ::memmem(text, size_t(length), "zebra", 5);
    cpu.stop();
    if (!hit) state.SkipWithError("not found");
    benchmark::DoNotOptimize(hit);
  }
  cpu.report(state);
}
BENCHMARK(BM_PlainFind)->Unit(benchmark::kMillisecond)->Iterations(5);

// The replace dialog's OK from the top: the first occurrence is offered.
void offerFirst(const std::vector<std::string>& lines, const char* what, const char* with) {
  loadAtTop(lines);
  auto& sr = searchDialog();
  benchWindow().form->commands().run(klq::app::cmd::ReplaceDialog);
  sr.cbSearchText->setEditText(what);
  sr.cbReplaceText->setEditText(with);
  sr.rbForward->setChecked(true);
  sr.btnOK->click();
  QApplication::processEvents();
}

void BM_ReplaceYes(benchmark::State& state) {
  klq::ui::ScriptedMessages messages;
  auto& cr = confirmDialog();
  CpuSpread first, next;
  for (auto _ : state) {
    state.PauseTiming();
    offerFirst(zebraLines(), "zebra", "horse");
    if (!cr.isVisible()) state.SkipWithError("no offer");
    state.ResumeTiming();
    for (int k = 0; k < 6; ++k) {
      CpuSpread& spread = k == 0 ? first : next;
      spread.start();
      cr.btnReplace->click();
      QApplication::processEvents();
      spread.stop();
    }
    if (benchWindow().editor().line(zebraLine(5)) != "!!VRv9:S1; the horse waits here" || !cr.isVisible())
      state.SkipWithError("not replaced");
    cr.btnCancel->click();
  }
  first.report(state, "first_");
  next.report(state, "next_");
}
BENCHMARK(BM_ReplaceYes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YesToAll(benchmark::State& state) {
  klq::ui::ScriptedMessages messages;
  auto& cr = confirmDialog();
  CpuSpread cpu;
  for (auto _ : state) {
    state.PauseTiming();
    offerFirst(catLines(), "cat", "dog");
    if (!cr.isVisible()) state.SkipWithError("no offer");
    state.ResumeTiming();
    cpu.start();
    cr.btnReplaceAll->click();
    QApplication::processEvents();
    cpu.stop();
  }
  cpu.report(state);
  if (messages.shown.empty() || messages.shown.back().text != "100000 replacements are made.")
    state.SkipWithError("wrong count");
}
BENCHMARK(BM_YesToAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoYesToAll(benchmark::State& state) {
  klq::ui::ScriptedMessages messages;
  auto& cr = confirmDialog();
  CpuSpread cpu;
  for (auto _ : state) {
    state.PauseTiming();
    offerFirst(catLines(), "cat", "dog");
    cr.btnReplaceAll->click();
    QApplication::processEvents();
    state.ResumeTiming();
    cpu.start();
    benchWindow().editor().undo();
    QApplication::processEvents();
    cpu.stop();
  }
  cpu.report(state);
  if (benchWindow().editor().line(1) != catLines()[0]) state.SkipWithError("not undone");
}
BENCHMARK(BM_UndoYesToAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void load10MB() {
  static const auto lines = makeLines(10u << 20);
  benchWindow().editor().loadLines(lines);
  QApplication::processEvents();
}

void typeKey() {
  auto* target = benchWindow().editor().component();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

void BM_Paint(benchmark::State& state) {
  load10MB();
  for (auto _ : state) benchWindow().editor().component()->viewport()->repaint();
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Edit(benchmark::State& state) {
  load10MB();
  auto& e = benchWindow().editor();
  const int line = state.range(1) ? e.lineCount() / 2 : e.lineCount();
  e.setCaret(line, 3);
  e.ensureCaretVisible();
  QApplication::processEvents();
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: typeKey(); break;
      case 1: e.replaceLine(line, "!!VRv1:S0; replaced"); break;
      case 2: e.insertLine(line, "!!VRv1:S0; inserted"); break;
      case 3: e.deleteLine(line); break;
      case 4: e.replaceSelection("ab"); break;
    }
    if (state.range(2)) QApplication::processEvents();
  }
}
BENCHMARK(BM_Edit)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(std::getenv("KLQ_BENCH_ITER") ? std::atoi(std::getenv("KLQ_BENCH_ITER")) : 20);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv, closeBenchWindow); }
