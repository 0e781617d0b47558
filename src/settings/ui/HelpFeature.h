#pragma once
// The help commands: the language help (F1), its HTML form, and the editor's manual.
// Without the language's own help files, a reference made from the loaded database
// stands in for them.
#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "host/ui/Feature.h"
#include "settings/HelpFiles.h"

namespace klq::syntax {
class ReferenceHtml;
}

namespace klq::ui {

class HelpFeature : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  explicit HelpFeature(klq::app::AppContext& ctx);
  ~HelpFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  // The reference made from the database is made again after a reload.
  void syntaxLoaded() override;

  // F1: the language reference help; without a help file, the reference made from the
  // database, at the entry that begins with the selected word when there is one.
  void languageHelp();
  // The editor help file at a topic (the auxiliary windows' help buttons).
  void editorHelp(klq::HelpTopic topic = klq::HelpTopic::Contents);
  // The HTML language reference under the game folder or the program folder; without
  // it, the reference made from the database.
  void htmlReference();
  // Makes the reference from the loaded database in the user's cache folder (once per
  // load) and opens it at the entry that begins with `word` ("" for its contents).
  void openMadeReference(const std::string& word);

 private:
  // The language help file with the system's handler, or "Message3" when it is missing.
  bool openHelpFile(const QString& path);

  klq::app::AppContext& ctx_;
  std::unique_ptr<klq::syntax::ReferenceHtml> reference_;
};

}  // namespace klq::ui
