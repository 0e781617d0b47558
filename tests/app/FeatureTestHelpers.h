#pragma once
// Helpers for the tests of main window features: the feature object, and a hand on a
// modal window while it runs.
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/MainWindow.h"

namespace klq::test {

template <class T>
T* featureOf(TMainForm& form) {
  for (const auto& f : form.features())
    if (auto* t = dynamic_cast<T*>(f.get())) return t;
  return nullptr;
}

// Runs `act` on the first modal window of class W once it shows (the caller then starts
// what opens it). `act` must close the window. The watch ends by itself after two
// seconds; delete the returned timer to end it at once.
template <class W>
QPointer<QTimer> whenModal(std::function<void(W&)> act, bool* seen = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, seen, tries] {
    if (++*tries > 400) {  // it never showed: the test's own checks say so
      timer->stop();
      timer->deleteLater();
      return;
    }
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      if (seen) *seen = true;
      act(*w);
    }
  });
  timer->start();
  return timer;
}

}  // namespace klq::test
