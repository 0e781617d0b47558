// Edits and search-and-replace in the main window on a generated 10 MB script
// (offscreen platform). Each figure runs until the editor has shown the result (the
// pending events, painting among them, are processed).
//   BM_YesToAll      "Yes to all" on the first offer, 100,000 occurrences replaced
//   BM_UndoYesToAll  one undo of it
//   BM_Edit/k/m/p    a single edit: k = 0 typed character, 1 replaced line, 2 inserted
//                    line, 3 deleted line, 4 replaced selection; m = 0 at the end,
//                    1 in the middle; p = 1 painted (processed events), 0 the edit alone
//   BM_Paint         a full repaint of the editor's view, for reference
#include "app/MainWindow.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/ui/Dialogs.h"
#include "support/ui/ScriptedDialogs.h"
#include "search/ui/SearchDialogs.h"
#include "search/ui/SearchFeature.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "BenchScript.h"

#include <cstdlib>
#include <filesystem>

namespace {

struct Window {
  QTemporaryDir program, config;
  std::unique_ptr<TMainForm> form;
  Window() {
    ::setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    std::filesystem::copy(KLQ_SOURCE_DIR "/data", program.path().toStdString(),
                          std::filesystem::copy_options::recursive);
    form = std::make_unique<TMainForm>(program.path(), QStringList{});
    form->commands().replaceForTest(klq::app::cmd::Settings, [] {});
    form->resize(1000, 800);
    form->show();
    QApplication::processEvents();
  }
  klq::ui::ScriptEditor& editor() { return *form->editor(); }
};

Window& window() {
  static Window w;
  return w;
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

void offerFirst() {
  auto& e = window().editor();
  e.loadLines(catLines());
  e.setSelection(1, 1);
  QApplication::processEvents();
  auto* sr = &window().form->context().feature<klq::search::SearchFeature>()->searchDialog();
  window().form->commands().run(klq::app::cmd::ReplaceDialog);
  sr->cbSearchText->setEditText("cat");
  sr->cbReplaceText->setEditText("dog");
  sr->rbForward->setChecked(true);
  sr->btnOK->click();
  QApplication::processEvents();
}

void BM_YesToAll(benchmark::State& state) {
  klq::ui::ScriptedMessages messages;
  auto* cr = &window().form->context().feature<klq::search::SearchFeature>()->confirmDialog();
  for (auto _ : state) {
    state.PauseTiming();
    offerFirst();
    if (!cr->isVisible()) state.SkipWithError("no offer");
    state.ResumeTiming();
    cr->btnReplaceAll->click();
    QApplication::processEvents();
  }
  if (messages.shown.empty() || messages.shown.back().text != "100000 replacements are made.")
    state.SkipWithError("wrong count");
}
BENCHMARK(BM_YesToAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoYesToAll(benchmark::State& state) {
  klq::ui::ScriptedMessages messages;
  auto* cr = &window().form->context().feature<klq::search::SearchFeature>()->confirmDialog();
  for (auto _ : state) {
    state.PauseTiming();
    offerFirst();
    cr->btnReplaceAll->click();
    QApplication::processEvents();
    state.ResumeTiming();
    window().editor().undo();
    QApplication::processEvents();
  }
  if (window().editor().line(1) != catLines()[0]) state.SkipWithError("not undone");
}
BENCHMARK(BM_UndoYesToAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void load10MB() {
  static const auto lines = makeLines(10u << 20);
  window().editor().loadLines(lines);
  QApplication::processEvents();
}

void typeKey() {
  auto* target = window().editor().component();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

void BM_Paint(benchmark::State& state) {
  load10MB();
  for (auto _ : state) window().editor().component()->viewport()->repaint();
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Edit(benchmark::State& state) {
  load10MB();
  auto& e = window().editor();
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

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window().form.reset();
  return 0;
}
