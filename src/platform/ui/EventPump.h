#pragma once
// Lets pending window events run during a long loop, at most every few milliseconds,
// so progress shows and stop buttons work without paying for an event pass per step.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace klq::ui {

// How often a long loop lets window events run: often enough for progress and a stop
// button to feel immediate, rarely enough that painting does not slow the loop down.
inline constexpr int kEventPassMs = 15;

class EventPump {
 public:
  explicit EventPump(int intervalMs = kEventPassMs) : interval_(intervalMs) { clock_.start(); }

  // Whether the interval has passed since the last run (or due() was forced).
  bool due() const { return forced_ || clock_.elapsed() >= interval_; }
  // The next maybeRun() runs at once (a new loop starts).
  void force() { forced_ = true; }
  // Runs pending events when the interval has passed since the last run.
  void maybeRun() {
    if (due()) run();
  }
  // Runs pending events now.
  void run() {
    QElapsedTimer spent;
    spent.start();
    QCoreApplication::processEvents();
    spentNs_ += spent.nsecsElapsed();
    ++runs_;
    forced_ = false;
    clock_.restart();
  }
  // Time spent inside the event passes so far, and how many there were.
  qint64 spentNs() const { return spentNs_; }
  int runs() const { return runs_; }

 private:
  QElapsedTimer clock_;
  int interval_;
  qint64 spentNs_ = 0;
  int runs_ = 0;
  bool forced_ = false;
};

}  // namespace klq::ui
