#pragma once
// The document in the editor: its path ("Untitled" for a new script) and its kind. The
// status bar shows it; features ask it instead of reading the status bar back. Whether
// it is changed is the editor's undo state (a document counts as changed while the
// editor has an action to undo).
#include <QObject>
#include <QString>

namespace klq::ui {

class CurrentDocument : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Script, LibraryItem };

  static QString untitled() { return QStringLiteral("Untitled"); }

  QString path() const { return path_; }
  Kind kind() const { return kind_; }
  bool isUntitled() const { return path_.isEmpty() || path_ == untitled(); }
  bool isLibraryItem() const { return kind_ == Kind::LibraryItem; }

  // A new, unnamed script.
  void setUntitled() { set(untitled(), Kind::Script); }
  // While a save runs, the status bar says so.
  bool saving() const { return saving_; }
  void setSaving(bool saving) {
    if (saving == saving_) return;
    saving_ = saving;
    emit savingChanged();
  }
  void set(const QString& path, Kind kind) {
    if (path == path_ && kind == kind_) return;
    path_ = path;
    kind_ = kind;
    emit changed();
  }

 signals:
  // The path or the kind changed.
  void changed();
  void savingChanged();

 private:
  QString path_ = untitled();
  Kind kind_ = Kind::Script;
  bool saving_ = false;
};

}  // namespace klq::ui
