#pragma once
// The main of a window benchmark program: the offscreen platform, one application, the
// benchmarks named on the command line, then `atEnd` (closing windows the benchmarks
// kept) before the application goes.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int runOffscreenBenchmarks(int argc, char** argv, void (*atEnd)() = nullptr) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (atEnd) atEnd();
  return 0;
}
