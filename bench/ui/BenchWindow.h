#pragma once
// The main window of the window benchmarks (offscreen platform): a program folder copied
// from data/, settings in a fresh folder, the settings dialog kept closed. One window per
// benchmark program, made on first use.
//
// Each step is measured as process CPU time (every thread of the program), which a
// machine busy with other work does not inflate the way it does wall time; CpuSpread
// gives its least and greatest figure over the runs as counters.
#include "app/MainWindow.h"
#include "editor/ui/ScriptEditor.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

struct BenchWindow {
  QTemporaryDir program, config;
  std::unique_ptr<TMainForm> form;
  BenchWindow() {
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

inline std::unique_ptr<BenchWindow>& benchWindowSlot() {
  static std::unique_ptr<BenchWindow> w;
  return w;
}
inline BenchWindow& benchWindow() {
  if (!benchWindowSlot()) benchWindowSlot() = std::make_unique<BenchWindow>();
  return *benchWindowSlot();
}

// The window, if one was made, is closed before the application goes.
inline void closeBenchWindow() { benchWindowSlot().reset(); }

inline double processCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Least, greatest and mean process CPU of the measured parts of a benchmark's runs.
class CpuSpread {
 public:
  void start() { from_ = processCpuMs(); }
  void stop() {
    const double ms = processCpuMs() - from_;
    min_ = runs_ ? std::min(min_, ms) : ms;
    max_ = std::max(max_, ms);
    total_ += ms;
    ++runs_;
  }
  // Adds the counters cpu_ms_min, cpu_ms_max and cpu_ms (mean), with `prefix` before them.
  void report(benchmark::State& state, const std::string& prefix = {}) const {
    if (!runs_) return;
    state.counters[prefix + "cpu_ms_min"] = min_;
    state.counters[prefix + "cpu_ms_max"] = max_;
    state.counters[prefix + "cpu_ms"] = total_ / runs_;
  }

 private:
  double from_ = 0, min_ = 0, max_ = 0, total_ = 0;
  int runs_ = 0;
};
