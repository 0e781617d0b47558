#pragma once
// Finds an object of the main window that a feature works with (the script files, the
// bookmark tabs, the syntax panels): a feature of that class, else a child of the main
// window. nullptr when there is none.
#include <QWidget>

#include "app/Feature.h"

namespace klq::ui {

template <class T>
T* findWindowPart(klq::app::AppContext& context) {
  if (T* part = context.feature<T>()) return part;
  return context.mainWindow() ? context.mainWindow()->findChild<T*>() : nullptr;
}

}  // namespace klq::ui
