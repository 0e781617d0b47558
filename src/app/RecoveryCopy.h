#pragma once
// Keeps the unsaved text of the document in a recovery copy (RecoveryFile.h): refreshed
// every 30 seconds while the document has unsaved changes, removed when it has none and
// at a clean close, written at once when the program is ended by a signal. At the first
// activation a copy left by a program that did not close cleanly is offered: restored
// into the editor as unsaved changes of its document, or discarded.
#include <QObject>
#include <QTimer>

#include "host/ui/Feature.h"
#include "app/RecoveryFile.h"

namespace klq::ui {
class ScriptFiles;
}

namespace klq::app {

class RecoveryCopy : public QObject, public Feature {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 30 * 1000;

  // `files` opens a restored copy's document and asks about unsaved changes.
  RecoveryCopy(AppContext& ctx, klq::ui::ScriptFiles* files, QObject* parent = nullptr);

  void attach(CommandTable&) override {}
  void startupDone() override;
  void firstActivation() override;
  // A clean close: the copy goes.
  void shutdown() override;

  // Writes the copy when the document has unsaved changes, removes it otherwise.
  void refresh();
  // The program is ending without questions: the copy is written now and kept.
  void keepForNextStart();
  // Offers the copies left over by programs that did not close cleanly.
  void offerLeftovers();
  const RecoverySlot& slot() const { return slot_; }

 private:
  AppContext& ctx_;
  klq::ui::ScriptFiles* files_;
  RecoverySlot slot_;
  QTimer timer_;
  bool keep_ = false;
};

}  // namespace klq::app
