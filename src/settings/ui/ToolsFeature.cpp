/*
 * Starts the external programs, opens help pages and web links, and keeps the file associations in
 * step with the options. The constructor makes the link items of the Help menu, attach() binds
 * commands and items to their handlers, and applySettings() refreshes what depends on the
 * settings. The order counts: attach() finds the link items by object name, and the Run commands
 * can be enabled or disabled only once attach() has stored the command table. Files and addresses
 * opened here go through openWithDesktop(), which also reports a failure.
 */
#include "settings/ui/ToolsFeature.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <array>

#include "app/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/ui/EditorHelp.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Dialogs.h"
#include "settings/ExternalTools.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "settings/WebLinks.h"
#include "syntax/ReferenceHtml.h"

namespace klq::ui {

namespace cmd = klq::app::cmd;

namespace {

// Short names for the shared converters.
constexpr auto s = &bytesOf;
// s turns a QString into a std::string, and q goes the other way.
constexpr auto q = &textOf;

// The Run commands in the order of externalTools().
constexpr std::array<cmd::Id, 5> kToolCommands = {cmd::RunGame, cmd::RunMapEditor, cmd::RunCmdEditor,
                                                  cmd::RunScriptMaster, cmd::RunResourceEditor};

// The link commands by control name.
std::optional<cmd::Id> linkCommand(const std::string& name) {
  for (cmd::Id id : {cmd::TeamSite, cmd::ReferenceOnline, cmd::EditorHome, cmd::MailTeam,
                     cmd::MailAuthor, cmd::OtherLink1, cmd::OtherLink2, cmd::OtherLink3, cmd::OtherLink4, cmd::OtherLink5})
    if (name == id.name) return id;
  // Not an error: attach() then connects the menu item straight to the link.
  return std::nullopt;
}

// The object name of a link's menu item: its command, or one made from its caption.
QString linkObjectName(const klq::WebLink& link) {
  // The command is tested for an empty string, so it must not be null. Without one, the caption
  // "Fan site ->" gives "OtherLinkFansite". Names must differ between links, since attach() finds
  // each item by its name and would get the first of two equal ones.
  if (*link.command) return link.command;
  return "OtherLink" + q(link.caption).remove(" ->").remove(' ');
}

// The caption of a link without its " ->".
QString siteName(const klq::WebLink& link) {
  QString name = q(link.caption);
  if (name.endsWith(" ->")) name.chop(3);
  return name;
}

}  // namespace

// The main window must exist by now, as the link items go into its Help menu. followed_ gets one
// entry for each file type record, in the same order, because followAssociationSettings() pairs
// the two by index.
ToolsFeature::ToolsFeature(klq::app::AppContext& ctx) : ctx_(ctx) {
  addLinkItems();
  // What the options said when the program started: the start itself changes nothing.
  for (const klq::FileTypeRecord& type : klq::fileTypeRecords())
    followed_.push_back(ctx_.settings().findBool(type.setting));
}

ToolsFeature::~ToolsFeature() = default;

void ToolsFeature::addLinkItems() {
  QWidget* window = ctx_.mainWindow();
  auto* help = window->findChild<QMenu*>("Help2");
  if (!help) return;
  // Null for an empty menu, in which case Qt appends instead of inserting.
  QAction* before = help->actions().value(0);
  auto submenu = [&](const char* name, const QString& title) {
    auto* m = new QMenu(title, help);
    m->setObjectName(name);
    help->insertMenu(before, m);
    return m;
  };
  QMenu* sites = submenu("XJQinWWW2", "\"Oakrest 3\" in WWW");
  QMenu* other = nullptr;
  for (const klq::WebLink& link : klq::webLinks()) {
    QMenu* host = sites;
    if (link.menu == klq::WebLink::Menu::OtherLinks) {
      if (!other) other = submenu("Otherlinks1", "Other links");
      host = other;
    }
    auto* a = new QAction(q(link.caption), host);
    a->setObjectName(linkObjectName(link));
    // Inserting before the "Other links" submenu once it exists keeps one layout whatever the
    // order of the table: the sites submenu, the top links, "Other links", then the items that
    // were there before. A top link is a child of the sites submenu but is shown only in the Help
    // menu.
    if (link.menu == klq::WebLink::Menu::Top)
      help->insertAction(other ? other->menuAction() : before, a);
    else
      host->addAction(a);
  }
  // The third site is the submenu's default item.
  if (auto* third = window->findChild<QAction*>(cmd::EditorHome.name)) sites->setDefaultAction(third);
}

// Tools and commands are paired by index, up to the end of the shorter list. The handlers keep
// pointers to table entries and a reference to the command table, so both must outlive them.
void ToolsFeature::attach(klq::app::CommandTable& commands) {
  commands_ = &commands;
  const auto& tools = klq::externalTools();
  for (std::size_t i = 0; i < tools.size() && i < kToolCommands.size(); ++i) {
    const klq::ExternalTool* tool = &tools[i];
    commands.on(kToolCommands[i], [this, tool] { runTool(*tool); });
  }

  commands.on(cmd::LanguageHelp, [this] { languageHelp(); });
  commands.on(cmd::EditorHelp, [this] { editorHelp(); });
  commands.on(cmd::HtmlReference, [this] { htmlReference(); });

  // The link items were made after the window wired its own items: they fire their
  // commands themselves.
  QWidget* window = ctx_.mainWindow();
  for (const klq::WebLink& link : klq::webLinks()) {
    const klq::WebLink* l = &link;
    const auto id = linkCommand(link.command);
    QAction* action = window->findChild<QAction*>(linkObjectName(link));
    // A click on an item with a command runs the command, and the command opens the link, so menu
    // and command table share one path. Connecting such an item to openLink() as well would open
    // the link twice.
    if (id) {
      commands.on(*id, [this, l] { openLink(*l); });
      if (action) connect(action, &QAction::triggered, this, [&commands, id] { commands.run(*id); });
    } else if (action) {
      connect(action, &QAction::triggered, this, [this, l] { openLink(*l); });
    }
  }
}

void ToolsFeature::applySettings() {
  enableToolCommands();
  followAssociationSettings();
}

// ---- Run commands ------------------------------------------------------------------------

void ToolsFeature::enableToolCommands() {
  // Settings may be applied before attach(); there is no table to change then.
  if (!commands_) return;
  const auto& tools = klq::externalTools();
  for (std::size_t i = 0; i < tools.size() && i < kToolCommands.size(); ++i)
    commands_->setEnabled(kToolCommands[i], klq::isProgramFile(klq::toolPath(ctx_.settings(), tools[i])));
}

void ToolsFeature::runTool(const klq::ExternalTool& tool) {
  klq::SettingsStore& settings = ctx_.settings();
  settings.openKey(klq::SettingsKey::Settings);
  const std::string path = klq::toolPath(settings, tool);
  const auto plan = klq::planLaunch(path, tool.gameFolderAsWorkDir,
                                    settings.getString(klq::Setting::WindowsLauncher));
  if (!plan) {
    // The command is found by the address of the tool, so the argument must be an element of
    // externalTools(), as the handlers from attach() pass it. The command stays disabled until
    // enableToolCommands() finds a program file at the path again.
    for (std::size_t i = 0; i < klq::externalTools().size(); ++i)
      if (&klq::externalTools()[i] == &tool && commands_) commands_->setEnabled(kToolCommands[i], false);
    warn(ctx_.messageText(klq::Message::Message3, {q(path)}));
    return;
  }
  // A plan with arguments has the launcher as its program and the Windows program as its first
  // argument. A plan without arguments skips this check, and startProgram() reports what goes
  // wrong.
  if (!plan->arguments.empty() && klq::findExecutable(plan->program).empty()) {
    // A Windows program runs through the launcher: say which is missing and where it is set.
    warn(format("ExternalTools", "LauncherMissing",
                {q(plan->program), QDir::toNativeSeparators(q(plan->arguments.front())),
                 q(klq::settingInfo(klq::Setting::WindowsLauncher).name)}));
    return;
  }
  QStringList arguments;
  for (const std::string& a : plan->arguments) arguments << q(a);
  QString error;
  if (!DesktopService::current().startProgram(q(plan->program), arguments, q(plan->workDir), &error))
    warn(format("ExternalTools", "StartFailed", {q(plan->program), error}));
}

// ---- help ------------------------------------------------------------------------------

void ToolsFeature::languageHelp() {
  // The help file named by the language comes first. If it is not there, the reference made from
  // the syntax database opens instead, at the selected word if there is one.
  const std::string file = ctx_.language().languageHelpPath(s(ctx_.programDir()));
  if (klq::isProgramFile(klq::resolveCase(file))) {
    // The selected word would pick the keyword of a help viewer's index; opened with
    // the system's handler, the file opens at its start.
    openHelpFile(q(file));
    return;
  }
  klq::ui::ScriptEditor& editor = ctx_.editor();
  openMadeReference(editor.hasSelection() ? editor.selectedText() : std::string());
}

// The pages on disk were made from the old database. Dropping the object makes the next
// openMadeReference() write them again.
void ToolsFeature::syntaxLoaded() { reference_.reset(); }

void ToolsFeature::openMadeReference(const std::string& word) {
  const std::string folder = klq::referenceCacheDir();
  // The pages left by an earlier run are not enough, since reference_ is also needed to look up
  // addresses; and the object is not enough if index.html has gone from the folder.
  if (!reference_ || !klq::isProgramFile(folder + "/index.html")) {
    klq::syntax::ReferenceHtmlOptions options;
    options.programDir = s(ctx_.programDir());
    options.charset = ctx_.editor().codePage().name();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto reference = std::make_unique<klq::syntax::ReferenceHtml>(ctx_.database(), options);
    std::string error;
    const bool written = reference->write(folder, &error);
    // Override cursors stack, so each one set must be taken back. This comes before the warning,
    // which would otherwise show under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!written) {
      warn(QString::fromStdString(error));
      return;
    }
    // Kept only after a successful write, so that after a failed first attempt the next call
    // writes again.
    reference_ = std::move(reference);
  }
  // Only the first line of a selection names an entry.
  const std::string first = word.substr(0, word.find_first_of("\r\n"));
  // A selection of "abc" and a second line looks up "abc". An empty first line, or a word without
  // an address, leads to the index page.
  std::string address = first.empty() ? std::string() : reference_->addressOf(first);
  if (address.empty()) address = "index.html";
  // fromLocalFile() would take a "#" as part of the file name, so the fragment is set apart:
  // "page.html#abc" splits at 9 into "page.html" and "abc". Without a "#" the position is npos and
  // substr() keeps the whole address.
  const std::size_t hash = address.find('#');
  QUrl url = QUrl::fromLocalFile(q(folder + "/" + address.substr(0, hash)));
  if (hash != std::string::npos) url.setFragment(q(address.substr(hash + 1)));
  openWithDesktop(url, QDir::toNativeSeparators(url.toLocalFile()));
}

void ToolsFeature::editorHelp(klq::HelpTopic topic) { openEditorHelp(ctx_, int(topic)); }

// The file is looked up through resolveCase(), but the warning shows the path as the caller gave
// it.
bool ToolsFeature::openHelpFile(const QString& path) {
  const std::string file = klq::resolveCase(s(path));
  if (!klq::isProgramFile(file)) {
    warn(ctx_.messageText(klq::Message::Message3, {QDir::toNativeSeparators(path)}));
    return false;
  }
  return openWithDesktop(QUrl::fromLocalFile(q(file)), QDir::toNativeSeparators(q(file)));
}

void ToolsFeature::htmlReference() {
  const std::string page = klq::htmlReferencePage(s(ctx_.programDir()), ctx_.settings().gameDir());
  if (!klq::isProgramFile(page)) {
    // The empty word opens the made reference at its index page.
    openMadeReference({});
    return;
  }
  openWithDesktop(QUrl::fromLocalFile(q(page)), QDir::toNativeSeparators(q(page)));
}

// ---- links -----------------------------------------------------------------------------

void ToolsFeature::openLink(const klq::WebLink& link) {
  const std::string address = klq::linkAddress(ctx_.settings(), link);
  // The message names the site and the setting that holds its address; for a link without a
  // setting that second value is empty.
  if (address.empty()) {
    const QString value = link.setting ? q(klq::settingInfo(*link.setting).name) : QString();
    klq::ui::message(ctx_.mainWindow(), format("ExternalTools", "NoAddress", {siteName(link), value}),
                     ctx_.caption(), MsgIcon::Information);
    return;
  }
  // The mailto text is taken as already encoded and must parse strictly. Other addresses are
  // parsed tolerantly, so that Qt can encode a stray blank, for example, instead of rejecting the
  // address.
  const QUrl url = link.mail ? QUrl::fromEncoded(QByteArray::fromStdString(klq::mailtoUrl(address, s(ctx_.caption()))),
                                                 QUrl::StrictMode)
                             : QUrl(q(address), QUrl::TolerantMode);
  if (!url.isValid())
    warn(format("ExternalTools", "OpenFailed", {q(address)}));
  else
    openWithDesktop(url, q(address));
}

// ---- file associations -----------------------------------------------------------------

QString ToolsFeature::programPath() const { return ctx_.programDir() + "/klq-se"; }

bool ToolsFeature::registerAssociations() { return forEveryFileType(&klq::FileAssociations::registerType); }

bool ToolsFeature::unregisterAssociations() { return forEveryFileType(&klq::FileAssociations::unregisterType); }

// Stops at the first failure and undoes nothing: if the second of three types fails, the first
// stays changed and the third is not touched. The error text is left in lastError_ for the caller.
bool ToolsFeature::forEveryFileType(bool (klq::FileAssociations::*change)(const klq::FileTypeRecord&, std::string*)) {
  klq::FileAssociations associations(s(programPath()));
  std::string error;
  for (const klq::FileTypeRecord& type : klq::fileTypeRecords()) {
    if (!(associations.*change)(type, &error)) {
      lastError_ = q(error);
      return false;
    }
  }
  lastError_.clear();
  return true;
}

// Unlike forEveryFileType(), this goes on after a failure, so one type cannot hold up the others.
// With several failures lastError_ keeps the last one.
bool ToolsFeature::followAssociationSettings() {
  klq::FileAssociations associations(s(programPath()));
  bool ok = true;
  std::string error;
  lastError_.clear();
  const auto& types = klq::fileTypeRecords();
  for (std::size_t i = 0; i < types.size(); ++i) {
    // Only a value the settings dialog changed counts: a start, or an Apply that leaves
    // the option as it was, does not take back a default the user gave another program.
    const auto wanted = ctx_.settings().findBool(types[i].setting);
    // A setting without a value is skipped. With true followed and true wanted nothing happens;
    // with false wanted the type is unregistered. A type that had no value at the start differs
    // from both true and false, so its first stored value is acted on.
    if (!wanted || (i < followed_.size() && followed_[i] == wanted)) continue;
    const bool done =
        *wanted ? associations.registerType(types[i], &error) : associations.unregisterType(types[i], &error);
    if (!done) {
      ok = false;
      lastError_ = q(error);
      continue;  // tried again at the next Apply
    }
    // Recorded only after success, which is what lets a failed change pass the comparison above
    // once more.
    if (i < followed_.size()) followed_[i] = wanted;
  }
  return ok;
}

// ---- texts -------------------------------------------------------------------------------

QString ToolsFeature::text(const char* section, const char* key) const {
  // The language text is in the document code page and must become UTF-8 before it is made a
  // QString, or letters outside ASCII would come out wrong.
  return q(ctx_.editor().codePage().toUtf8(ctx_.language().text(section, key)));
}

// The arguments are handed over by position, so callers must keep to the order the text of that
// key expects.
QString ToolsFeature::format(const char* section, const char* key, const QStringList& args) const {
  std::vector<klq::TemplateArg> values;
  for (const QString& a : args) values.emplace_back(s(a));
  return q(klq::formatTemplate(s(text(section, key)), values));
}

// True means only that the opener took the request; a later failure arrives through the callback.
// That may run after this function has returned, so it holds its own copy of the text, and the
// QPointer keeps it from calling a feature that has been destroyed.
bool ToolsFeature::openWithDesktop(const QUrl& url, const QString& shown) {
  const QString failure = format("ExternalTools", "OpenFailed", {shown});
  // The opener may say only later that no program takes the target.
  auto failed = [self = QPointer<ToolsFeature>(this), failure] {
    if (self) self->warn(failure);
  };
  if (DesktopService::current().openUrl(url, failed)) return true;
  warn(failure);
  return false;
}

void ToolsFeature::warn(const QString& text) {
  klq::ui::message(ctx_.mainWindow(), text, ctx_.caption(), MsgIcon::Warning);
}

}  // namespace klq::ui
