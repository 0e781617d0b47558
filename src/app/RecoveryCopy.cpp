#include "app/RecoveryCopy.h"

#include <QDir>
#include <QFileInfo>

#include "host/ui/CommandTable.h"
#include "host/ui/Commands.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

namespace klq::app {

using klq::ui::bytesOf;
using klq::ui::textOf;

RecoveryCopy::RecoveryCopy(AppContext& ctx, klq::ui::ScriptFiles* files, QObject* parent)
    : QObject(parent), ctx_(ctx), files_(files) {
  timer_.setInterval(kRefreshMs);
  connect(&timer_, &QTimer::timeout, this, &RecoveryCopy::refresh);
}

void RecoveryCopy::startupDone() { timer_.start(); }

void RecoveryCopy::firstActivation() { offerLeftovers(); }

void RecoveryCopy::shutdown() {
  timer_.stop();
  if (!keep_) slot_.remove();
}

void RecoveryCopy::refresh() {
  if (!ctx_.editor().canUndo()) {
    slot_.remove();
    return;
  }
  RecoveryRecord record;
  const klq::ui::CurrentDocument& doc = ctx_.document();
  record.path = doc.isUntitled() ? std::string() : bytesOf(doc.path());
  record.libraryItem = doc.isLibraryItem();
  record.text = ctx_.editor().text();
  slot_.write(record);  // best effort: the next refresh tries again
}

void RecoveryCopy::keepForNextStart() {
  keep_ = true;
  timer_.stop();
  refresh();
}

void RecoveryCopy::offerLeftovers() {
  for (LeftoverCopy& copy : leftoverCopies()) {
    std::optional<RecoveryRecord> record = copy.read();
    if (!record) {
      copy.remove();  // not a copy this program can read back
      continue;
    }
    const QString name = record->path.empty() ? klq::ui::CurrentDocument::untitled()
                                              : QDir::toNativeSeparators(textOf(record->path));
    const QString text =
        QStringLiteral("The program ended last time without saving the changes to \"%1\".\n"
                       "A recovery copy holds them.\n\nRestore them? (No discards the copy.)")
            .arg(name);
    if (klq::ui::message(ctx_.mainWindow(), text, ctx_.caption(), klq::ui::MsgIcon::Question,
                         klq::ui::MsgButtons::YesNo) != klq::ui::MsgAnswer::Yes) {
      copy.remove();
      continue;
    }
    auto* files = files_;
    if (!files || !files->askToSaveChanges()) return;  // kept for the next start
    const QString path = textOf(record->path);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
      if (!files->OpenDocument(path)) return;
    } else {
      files->NewScript();
    }
    // As an edit, so the document counts as changed and a save writes it to its file.
    ctx_.editor().setText(record->text);
    ctx_.editor().setCaret(1, 1);
    copy.remove();
    refresh();
    return;  // one document at a time: other copies are offered at the next start
  }
}

}  // namespace klq::app
