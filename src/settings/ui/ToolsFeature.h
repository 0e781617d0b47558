#pragma once
// Everything that reaches outside the editor: the five Run commands of the Tools menu,
// the help commands, the web and mail links of the "?" menu, and the file associations
// that the settings dialog's Apply registers or removes.
//
// Programs are started and documents opened through klq::ui::DesktopService, from
// argument lists only.
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

#include <optional>
#include <vector>

#include "host/ui/Feature.h"
#include "settings/FileAssociations.h"
#include "settings/HelpFiles.h"

namespace klq {
struct ExternalTool;
struct WebLink;
namespace syntax {
class ReferenceHtml;
}
}

namespace klq::ui {

class ToolsFeature : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  // Adds the link items to the main window's "?" menu (its captions are fixed texts).
  explicit ToolsFeature(klq::app::AppContext& ctx);
  ~ToolsFeature() override;

  void attach(klq::app::CommandTable& commands) override;
  // The reference made from the database is made again after a reload.
  void syntaxLoaded() override;
  // The Run commands are enabled exactly when their program files exist; the
  // associations follow "AssKLQ" and "AssKLQL" when those values changed since the
  // start or the last change followed.
  void applySettings() override;

  // Enables each Run command whose program file exists and disables the others.
  void enableToolCommands();
  // Starts the tool of the Run command, or says "Message3" and disables the command.
  void runTool(const klq::ExternalTool& tool);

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
  void openLink(const klq::WebLink& link);

  // Registers (or removes) both file types; false when a file could not be written,
  // with the reason in lastError(). The settings dialog's Apply calls applySettings(),
  // which registers or removes each type by its setting.
  bool registerAssociations();
  bool unregisterAssociations();
  bool followAssociationSettings();
  QString lastError() const { return lastError_; }
  // The editor's executable, which the desktop entry starts.
  QString programPath() const;

 private:
  // Registers or removes each file type by `change`; false, with lastError(), at the
  // first that fails.
  bool forEveryFileType(bool (klq::FileAssociations::*change)(const klq::FileTypeRecord&, std::string*));
  void addLinkItems();
  // The language help file with the system's handler, or "Message3" when it is missing.
  bool openHelpFile(const QString& path);
  // A text of the active language file, in the code page converted for the window.
  QString text(const char* section, const char* key) const;
  QString format(const char* section, const char* key, const QStringList& args) const;
  // Opens `url` with the desktop's handler; says so, naming `shown`, when nothing opens it.
  bool openWithDesktop(const QUrl& url, const QString& shown);
  void warn(const QString& text);

  klq::app::AppContext& ctx_;
  klq::app::CommandTable* commands_ = nullptr;
  std::unique_ptr<klq::syntax::ReferenceHtml> reference_;
  QString lastError_;
  // Per file type, the option's value the associations last followed.
  std::vector<std::optional<bool>> followed_;
};

}  // namespace klq::ui
