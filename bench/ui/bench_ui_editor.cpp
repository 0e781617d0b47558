// The script editor on a large script (offscreen platform):
//   BM_OpenColoured20MB  loading a generated 20 MB script until the first screen is coloured
//   BM_KeyAtEnd20MB      a key typed at the end of that script, repainted
//   BM_RawInsert         one character inserted by the bare text component (reference)
//   BM_KeyOnlyNoPaint    a key typed in the editor, without painting
//   BM_KeyIn1MBLine      a key typed in the middle of a 1 MB line, repainted, status read
//   BM_OpenPlain20MB     loading the same 20 MB script with no colouring (reference)
// In the main window, on a generated 10 MB script (process CPU: counters cpu_ms_min/_max):
//   BM_Save/c            Ctrl+S of the script with one line changed near the caret, the
//                        caret near the top (c = 0) or the end (c = 1), until idle;
//                        to_klq_times_min/_max: each run over `klq to-klq` of the file
//                        run right after it
//   BM_Open10MB          opening the script (ScriptFiles::OpenDocument, as File > Open
//                        does after its dialog) until its first screen is shown coloured,
//                        also in runs of `klq to-klq`
//   BM_SaveFloor         the floor: ConvertToKlqText of the text and the file written,
//                        and `klq to-klq` of the same file as a process (its CPU:
//                        to_klq_cpu_ms), which the save's figure is told in
#include "BenchMain.h"
#include "editor/KlqFile.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptFiles.h"
#include "platform/Files.h"
#include "editor/ui/ScriptEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "BenchScript.h"
#include "BenchWindow.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const std::vector<std::string>& lines20() {
  static const auto l = makeLines(20u << 20);
  return l;
}

void BM_OpenColoured20MB(benchmark::State& state) {
  lines20();  // generated once, outside the measured time
  for (auto _ : state) {
    klq::ui::ScriptEditor editor;
    klq::ui::KlqLexer lexer;
    editor.resize(900, 700);
    editor.setHighlighter(&lexer);
    editor.show();
    editor.loadLines(lines20());
    editor.component()->viewport()->repaint();
    QApplication::processEvents();
    const long style = editor.component()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL);
    if (style == 0) state.SkipWithError("first screen not coloured");
  }
}
BENCHMARK(BM_OpenColoured20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KeyAtEnd20MB(benchmark::State& state) {
  klq::ui::ScriptEditor editor;
  klq::ui::KlqLexer lexer;
  editor.resize(900, 700);
  editor.setHighlighter(&lexer);
  editor.show();
  editor.loadLines(lines20());
  editor.setCaret(editor.lineCount(), 1);
  editor.ensureCaretVisible();
  QApplication::processEvents();  // on screen: without it nothing is painted or coloured
  editor.component()->viewport()->repaint();
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor.component(), &press);
    QApplication::sendEvent(editor.component(), &release);
    editor.component()->viewport()->repaint();
  }
}
BENCHMARK(BM_KeyAtEnd20MB)->Unit(benchmark::kMillisecond)->Iterations(20);

// One line of about 1 MB (a generated script pasted without line breaks), the caret in
// its middle: a key typed, the screen repainted and the status panels' figures read
// (caret offset, text length, caret line, line count, selection length).
void BM_KeyIn1MBLine(benchmark::State& state) {
  // Varied like a real script: numbers and texts change along the line.
  std::string line;
  for (size_t i = 0; line.size() < (1u << 20); ++i) {
    const std::string n = std::to_string(i % 5000);
    line += "!?FU" + n + "; the function " + n + " !!VRv" + n + ":S" + std::to_string(i % 77) +
            "; !!IF:M^Hello, $name$ number " + n + "!^; ; a longer remark that runs on for a while " +
            "!!UN:P" + n + "/0;";
  }
  klq::ui::ScriptEditor editor;
  klq::ui::KlqLexer lexer;
  editor.resize(900, 700);
  editor.setHighlighter(&lexer);
  editor.show();
  editor.loadLines({"XJQE", line, "!?FU2;"});
  editor.setCaret(2, int(line.size() / 2));
  editor.ensureCaretVisible();
  QApplication::processEvents();  // on screen: paints colour the text
  editor.component()->viewport()->repaint();
  long sink = 0;
  CpuSpread cpu;
  for (auto _ : state) {
    cpu.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor.component(), &press);
    QApplication::sendEvent(editor.component(), &release);
    sink += editor.selStart() + editor.textLength() + editor.caretLine() + editor.lineCount() +
            editor.selectedLength();
    editor.component()->viewport()->repaint();
    QApplication::processEvents();
    cpu.stop();
  }
  cpu.report(state);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_KeyIn1MBLine)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same screen with no colouring: the floor for BM_OpenColoured20MB, measured in the
// same run so the two figures compare.
void BM_OpenPlain20MB(benchmark::State& state) {
  lines20();
  for (auto _ : state) {
    klq::ui::ScriptEditor editor;
    editor.resize(900, 700);
    editor.show();
    editor.loadLines(lines20());
    editor.component()->viewport()->repaint();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenPlain20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text component alone, without this program's editor around it: what one inserted
// character costs it on a 20 MB document (the floor for the two figures above).
void BM_RawInsert(benchmark::State& state) {
  QsciScintilla sci;
  sci.setUtf8(true);
  std::string all;
  for (const auto& l : lines20()) { all += l; all += "\r\n"; }
  sci.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, all.c_str());
  const long len = sci.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  sci.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(len));
  for (auto _ : state) sci.SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, "x");
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_KeyOnlyNoPaint(benchmark::State& state) {
  klq::ui::ScriptEditor editor;
  editor.loadLines(lines20());
  editor.setCaret(editor.lineCount(), 1);
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor.component(), &press);
  }
}
BENCHMARK(BM_KeyOnlyNoPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- saving in the main window ----

// A 10 MB script in a file of its own, removed when the run ends.
struct SaveFile {
  QTemporaryDir dir;
  std::string path;
  SaveFile() : path(dir.path().toStdString() + "/big.klq") {}
  void write() {
    std::string text;
    for (const auto& l : makeLines(10u << 20)) text += l + "\r\n";
    klq::writeFileAtomic(path, klq::ConvertToKlqText(text));
  }
};
SaveFile& saveFile() {
  static SaveFile f;
  return f;
}

double childCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// CPU of `klq to-klq FILE OUT` as a process: the measure the save and the opening are
// told in, taken beside each run so that both meet the same load of the machine.
double toKlqCpuMs(benchmark::State& state) {
  const std::string out = saveFile().dir.path().toStdString() + "/out.klq";
  const double before = childCpuMs();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::execl(KLQ_BIN_DIR "/klq", "klq", "to-klq", saveFile().path.c_str(), out.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("klq to-klq failed");
  return childCpuMs() - before;
}

// Each run's figure in runs of `klq to-klq`: least and greatest as counters.
struct Ratio {
  double min = 0, max = 0;
  int runs = 0;
  void add(double ratio) {
    min = runs ? std::min(min, ratio) : ratio;
    max = std::max(max, ratio);
    ++runs;
  }
  void report(benchmark::State& state) const {
    state.counters["to_klq_times_min"] = min;
    state.counters["to_klq_times_max"] = max;
  }
};

void BM_Save(benchmark::State& state) {
  auto& files = *benchWindow().form->context().feature<klq::ui::ScriptFiles>();
  auto& e = benchWindow().editor();
  CpuSpread cpu;
  Ratio ratio;
  for (auto _ : state) {
    state.PauseTiming();
    saveFile().write();
    files.OpenDocument(QString::fromStdString(saveFile().path));
    const int line = state.range(0) ? e.lineCount() - 20 : 20;
    e.setCaret(line, 1);
    e.ensureCaretVisible();
    QApplication::processEvents();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(e.component(), &press);
    QApplication::sendEvent(e.component(), &release);
    QApplication::processEvents();
    state.ResumeTiming();
    const double from = processCpuMs();
    cpu.start();
    benchWindow().form->commands().run(klq::app::cmd::QuickSave);
    QApplication::processEvents();
    cpu.stop();
    const double ms = processCpuMs() - from;
    state.PauseTiming();
    ratio.add(ms / toKlqCpuMs(state));
    state.ResumeTiming();
    if (e.canUndo() || e.line(e.caretLine())[0] != 'x') {
      state.SkipWithError("not saved");
      break;
    }
  }
  cpu.report(state);
  ratio.report(state);
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Open10MB(benchmark::State& state) {
  auto& files = *benchWindow().form->context().feature<klq::ui::ScriptFiles>();
  auto* sci = benchWindow().editor().component();
  saveFile().write();
  CpuSpread cpu;
  Ratio ratio;
  for (auto _ : state) {
    state.PauseTiming();
    benchWindow().editor().loadLines({});
    QApplication::processEvents();
    state.ResumeTiming();
    const double from = processCpuMs();
    cpu.start();
    files.OpenDocument(QString::fromStdString(saveFile().path));
    QApplication::processEvents();
    sci->viewport()->repaint();
    cpu.stop();
    const double ms = processCpuMs() - from;
    state.PauseTiming();
    ratio.add(ms / toKlqCpuMs(state));
    state.ResumeTiming();
    if (sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0UL) == 0) state.SkipWithError("first screen not coloured");
  }
  cpu.report(state);
  ratio.report(state);
}
BENCHMARK(BM_Open10MB)->Unit(benchmark::kMillisecond)->Iterations(3);


void BM_SaveFloor(benchmark::State& state) {
  saveFile().write();
  const std::string text = *klq::readScriptFile(saveFile().path);
  const std::string out = saveFile().dir.path().toStdString() + "/floor.klq";
  CpuSpread cpu;
  double toKlqMin = 0, toKlqMax = 0;
  int runs = 0;
  for (auto _ : state) {
    cpu.start();
    klq::writeFileAtomic(out, klq::ConvertToKlqText(text));
    cpu.stop();
    const double ms = toKlqCpuMs(state);
    toKlqMin = runs ? std::min(toKlqMin, ms) : ms;
    toKlqMax = std::max(toKlqMax, ms);
    ++runs;
  }
  cpu.report(state);
  state.counters["to_klq_cpu_ms_min"] = toKlqMin;
  state.counters["to_klq_cpu_ms_max"] = toKlqMax;
}
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv, closeBenchWindow); }
