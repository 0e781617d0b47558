#include "settings/ui/SettingsDialog.h"

#include <QApplication>
#include <QShortcut>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QScreen>

#include "editor/ui/EditorHelp.h"
#include "platform/Files.h"
#include "settings/HelpFiles.h"
#include "platform/ui/Dialogs.h"
#include "settings/ui/PageTexts.h"

using namespace klq::ui;

TSettings_F::TSettings_F(klq::app::AppContext& ctx, std::vector<klq::app::SettingsPage*> pages,
                         QWidget* parent)
    : QDialog(parent), ctx_(ctx), pages_(std::move(pages)) {
  setObjectName("TSettings_F");
  klq::ui::useDialogFrame(this);
  setWindowTitle(settingsText(ctx_, "Caption"));
  // Larger than the 450 by 400 of its design: the pages need room with this
  // platform's fonts and controls.
  resize(640, 560);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  layout->addWidget(PageControl1, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto button = [&](const char* name, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* ok = button("OkButton", "Ok");
  QPushButton* apply = button("ApplyButton", "Apply");
  QPushButton* cancel = button("CancelButton", "Cancel");
  QPushButton* help = button("HelpButton", "Help");
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TSettings_F::Ok);
  connect(apply, &QPushButton::clicked, this, &TSettings_F::Apply);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &TSettings_F::help);
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);

  for (klq::app::SettingsPage* page : pages_) PageControl1->addTab(page->widget(PageControl1), page->title());
  PageControl1->setCurrentIndex(0);
  for (klq::app::SettingsPage* page : pages_) page->load();
  // A dialog keeps its size. Some window managers offer minimise and maximise on every
  // window that can be resized, whatever the window asks for.
  QSize fixed = size().expandedTo(minimumSizeHint());
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    fixed = fixed.boundedTo(screen->availableGeometry().size());
  setFixedSize(fixed);

  // Enter anywhere acts as "Ok" (on a button, as that button), Esc as "Cancel".
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool TSettings_F::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // A drop-down list that is open takes its own keys.
    const bool popup = QApplication::activePopupWidget() != nullptr;
    if (w && w->window() == this && !popup && key->modifiers() == Qt::NoModifier) {
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A focused button is pressed: Enter on "Cancel" cancels.
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
          if (w->isEnabled()) static_cast<QAbstractButton*>(w)->click();
          return true;
        }
        Ok();
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        reject();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TSettings_F::Apply() {
  for (klq::app::SettingsPage* page : pages_) page->apply();
  ctx_.applySettings();
}

void TSettings_F::Ok() {
  Apply();
  accept();
}

void TSettings_F::help() { klq::ui::openEditorHelp(ctx_, int(klq::HelpTopic::SettingsDialog), this); }
