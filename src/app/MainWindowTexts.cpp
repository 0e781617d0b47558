// The main window's texts: ApplyLanguage puts the language file's texts on the window,
// rebuilds the message templates and text slots, and has every feature re-text itself.
#include "platform/ui/QtText.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "app/StartupWindow.h"
#include "platform/ui/Dialogs.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "syntax/ui/CommentPanel.h"

using klq::ui::bytesOf;
using klq::ui::textOf;
namespace cmd = klq::app::cmd;

// The language file is loaded first because all later steps read from it. Features come after the
// templates and slots are rebuilt, so they can already ask for the new texts. Calling this again
// with another path replaces everything.
void TMainForm::ApplyLanguage(const QString& path) {
  if (QToolButton* advice = commands_->button(cmd::AdviceWindow)) advice->setEnabled(true);

  // This frees the previous LanguageFile, so a reference taken earlier from languageFile() must
  // not be used after this point.
  language_ = std::make_unique<klq::LanguageFile>(bytesOf(path));
  auto shown = [this](const std::string& bytes) { return context_->shown(bytes); };

  splash_->setInfo(TSplashF::RowInterfaceLanguage, shown(language_->languageName()));

  for (const klq::MainWindowText& t : klq::mainWindowTexts()) {
    const QString value =
        shown(std::string(t.prefix) + language_->text(t.section, t.key, t.fallback) + t.suffix);
    const QString name = t.target;
    switch (t.property) {
      case klq::TextProperty::Hint:
        if (QToolButton* b = findChild<QToolButton*>(name)) b->setToolTip(value);
        break;
      case klq::TextProperty::Title:
        // The completion list takes its own title ("FastInsertList") in its feature.
        if (name == "Panel18") {
          commentDock_->setWindowTitle(value);
          commentPanel_->setWindowTitle(value);
        }
        break;
      case klq::TextProperty::Text:
        // The order of the tests matters: menus and labels are widgets too, so the plain QWidget
        // case has to come last. A submenu whose name sits on its item is found as a QAction. A
        // name that matches nothing is skipped.
        if (QMenu* m = findChild<QMenu*>(name)) {
          m->setTitle(value);
        } else if (QAction* a = findChild<QAction*>(name)) {
          a->setText(value);
        } else if (QLabel* l = findChild<QLabel*>(name)) {
          l->setText(value);
        } else if (QWidget* w = findChild<QWidget*>(name)) {
          // A page of a tab control takes the text as its tab's caption.
          for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
              // Only the nearest tab control is tried. The index is -1 when the widget lies deeper
              // inside a page, and then no caption changes.
              const int index = tabs->indexOf(w);
              if (index >= 0) tabs->setTabText(index, value);
              break;
            }
          }
        }
        break;
    }
  }

  // Templates are found by position, so they are appended in Message order to an emptied list;
  // template 3 must land at index 3.
  templates_.clear();
  for (int i = 0; i < klq::kMessageTemplateCount; ++i) templates_ << shown(language_->messageTemplate(klq::Message(i)));
  slots_.clear();
  for (const std::string& key : klq::textSlotKeys())
    slots_[QString("%1/%2").arg(klq::textSlotSection(key), textOf(key))] = shown(language_->textSlot(key));

  // The features re-text their panels and the windows that exist.
  forEachFeature([](klq::app::Feature& f) { f.applyLanguage(); });
  // Both steps read finished texts, the accessible names from hints and headings and the Alt keys
  // from menu captions, so they run last.
  setAccessibleNames();
  bindMenuKeys();
}

QString TMainForm::messageTemplate(klq::Message message) const {
  const int position = int(message);
  return position >= 0 && position < templates_.size() ? templates_[position] : QString();
}

// The stored keys keep their own case, so a direct lookup would miss other spellings; the scan
// lets "menu" and "file" find "Menu/File". An unknown slot gives a null string.
QString TMainForm::textSlot(const QString& section, const QString& key) const {
  for (const auto& [k, v] : slots_)
    if (k.compare(section + "/" + key, Qt::CaseInsensitive) == 0) return v;
  return {};
}

void TMainForm::showMessage(const QString& text, int icon) {
  klq::ui::message(this, text, windowTitle(), static_cast<klq::ui::MsgIcon>(icon));
}

// Until ApplyLanguage() has run there is no loaded file, and callers share one default-constructed
// object instead.
const klq::LanguageFile& TMainForm::languageFile() const {
  static const klq::LanguageFile defaults;
  return language_ ? *language_ : defaults;
}
