/*
 * Connects three commands to two modal dialogs about the script in the editor: one shows
 * information, the other edits the header values. commandRows() says where the buttons and keys
 * stand, and the window must have built those buttons before attach() binds the handlers, because
 * the command table accepts only names it can find. The dialogs work with bytes in the editor's
 * code page, so the path, date and login name pass through bytes() first. When editing, the
 * current header lines and the defaults fill the form, and accepted values go to files_ as pairs
 * of key and text.
 */
#include "editor/ui/ScriptInformationFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/ScriptInformation.h"
#include "platform/ui/QtText.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/DocumentInformationWindow.h"
#include "editor/ui/EditorHelp.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "editor/ui/ScriptInformationEditor.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "syntax/ReferenceDatabase.h"

#include <QLocale>

#include <pwd.h>
#include <unistd.h>

namespace klq::ui {

namespace {

// The program's text in the code page; a character it cannot hold becomes "?".
std::string bytes(const klq::CodePage& page, const QString& text) { return page.fromUtf8Lossy(bytesOf(text)); }

// The password database is asked first, by real user id. USER is read only when that id has no
// entry, and LOGNAME only when USER is empty, so the result can be empty.
QString loginName() {
  if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
  QString user = qEnvironmentVariable("USER");
  return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

klq::InfoTexts infoTexts(const klq::LanguageFile& l) {
  klq::InfoTexts t;
  // The position in this list selects the language slot, offset by 3: flagPrefix (0) reads Text3,
  // title (8) reads Text11 and language (14) reads Text17. Moving a field gives it another field's
  // text.
  std::string* fields[] = {&t.flagPrefix, &t.fileName, &t.poweredBy, &t.symbols,   &t.lines,
                          &t.flagComments, &t.undoCount, &t.redoCount, &t.title, &t.name,
                          &t.version, &t.date, &t.author, &t.klqVersion, &t.language};
  for (int i = 0; i < 15; ++i) *fields[i] = l.textSlot("Text" + std::to_string(i + 3));
  return t;
}

}  // namespace

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::ToolButtonRow kRowButtons[] = {
    {13, klq::app::cmd::DocumentInformation.name, klq::app::cmd::DocumentInformation, "document-properties", klq::app::ToolPicture::DocumentInfo, false},
    {14, klq::app::cmd::EditScriptInformation.name, klq::app::cmd::EditScriptInformation, "", klq::app::ToolPicture::EditInfo, true},
};
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::DocumentInformation, Qt::CTRL | Qt::ALT | Qt::Key_I, false, klq::app::KeyRule::Always},
    {klq::app::cmd::EditScriptInformation, Qt::CTRL | Qt::ALT | Qt::Key_E, false, klq::app::KeyRule::Always},
};
// clang-format on
}  // namespace

// The first list is empty because this feature adds no menu entries. The other two are views of
// the static arrays above, so they stay valid after the return.
klq::app::CommandRows ScriptInformationFeature::commandRows() const { return {{}, kRowButtons, kRowKeys}; }

void ScriptInformationFeature::attach(klq::app::CommandTable& commands) {
  using namespace klq::app;
  // The handlers capture `this`, so the feature must live for as long as the table can run them.
  commands.on(cmd::DocumentInformation, [this] { showInformation(); });
  commands.on(cmd::ScriptInformationAtStart, [this] { showInformation(); });
  commands.on(cmd::EditScriptInformation, [this] { editInformation(); });
}

void ScriptInformationFeature::showInformation() {
  ScriptEditor& editor = ctx_.editor();
  const klq::CodePage& page = editor.codePage();
  const klq::InfoTexts texts = infoTexts(ctx_.language());
  const int maxFlag = ctx_.settings().getInt(klq::Setting::AboutScriptDialogue_MaxFlagNumber);
  const klq::ScriptInfo info =
      klq::scriptInformation(editor.lines(), bytes(page, ctx_.document().path()), maxFlag,
                             editor.undoCount(), editor.redoCount(), texts);
  // The title is stored as code page bytes like the other texts, so it is converted here before it
  // joins the caption.
  TInfoScriptForm form(ctx_.mainWindow(),
                       ctx_.caption() + QStringLiteral(": ") + QString::fromStdString(page.toUtf8(texts.title)),
                       info, page);
  form.setHelpHandler([this](int topic) { openEditorHelp(ctx_, topic); });
  form.exec();
}

void ScriptInformationFeature::editInformation() {
  ScriptEditor& editor = ctx_.editor();
  const klq::CodePage& page = editor.codePage();
  // A default QLocale is the application's default locale, which can differ from the system locale
  // used for the native name below.
  const QLocale locale;
  klq::VersionFormDefaults d;
  d.documentPath = bytes(page, ctx_.document().path());
  d.today = bytes(page, currentShortDate());
  d.userName = bytes(page, loginName());
  d.klqVersion = ctx_.database().value("Version");
  // The "C" locale names no language: its texts are English.
  const QLocale user = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
  const QLocale system = QLocale::system().language() == QLocale::C ? QLocale(QLocale::English) : QLocale::system();
  // With a German default locale and a French system locale this gives "German or français
  // (native)".
  d.languageText = bytes(page, QStringLiteral("%1 or %2 (native)")
                                   .arg(QLocale::languageToString(user.language()), system.nativeLanguageName()));

  TVersionForm form(ctx_.mainWindow(), ctx_.language(), page);
  form.setValues(klq::versionFormValues(editor.lines(), d));
  form.setHelpHandler([this](int topic) { openEditorHelp(ctx_, topic); });
  // Cancel and closing the window both end here, before anything is written.
  if (form.exec() != QDialog::Accepted) return;
  klq::VersionFormValues values;
  // The form accepted these boxes already. This call converts them again to fetch the bytes, and a
  // failure still stops the write.
  if (!form.values(values)) return;
  ScriptFiles* files = files_;
  if (!files) return;
  for (const auto& [key, text] : klq::versionFormWrites(values)) files->SetScriptHeaderValue(key, text);
}

}  // namespace klq::ui
