#pragma once
// SyntaxPanels: the syntax panel and the comment panel with what they do. It fills the
// panels from the reference database (it is the loader's LoadSink), shows descriptions
// and pictures when a line is selected, inserts syntax into the script editor on a
// double click or Enter, runs the syntax search and the reload command.
//
// Use from the main window:
//   // adopt the panels the window laid out (or let SyntaxPanels create both):
//   auto* panels = new klq::ui::SyntaxPanels(db, programDir, syntaxPanel_, commentPanel_, this);
//   panels->setEditor(editor);             // the ScriptEditor insertions go to
//   panels->setSettings(&storeSettings);   // e.g. StoreSyntaxSettings over the SettingsStore
//   panels->setHost(&host);                // panel frames, visibility and menu checks
//   panels->setGameDir(gameDir);           // "?" when unknown
//   panels->setArchiveReader(&lod);        // the main window's TLOD (optional)
//   panels->setFlagsRule(fn);              // the flags dialog rule (optional)
//   panels->applyLanguage(languageFile);   // texts, "Count:", message templates 2 and 3
//   connect(panels, &SyntaxPanels::loadSection/loadStatus, splash, ...);  // start-up lines
//   connect(panels, &SyntaxPanels::errorBoxShowing, splash, ...);  // leave stay-on-top meanwhile
//   connect(panels, &SyntaxPanels::aboutRowsChanged, splash, ...); // about rows 2, 3, 4
//   connect(panels, &SyntaxPanels::searchRunningChanged, ...);     // ToolButton23 state
//   connect(panels, &SyntaxPanels::insertListRebuilt, ...);        // fast insert list
//   panels->load(true, fast, /*startup=*/true);         // start-up load
//   ReLoadKLQINI1 -> panels->reload();                  // the reload command
//   ToolButton23 / Ctrl+F1 -> panels->searchSelection(); // the syntax search
//   F5 / ToolButton14 -> panels->findNextArgument()
//   ToolButton2 -> panels->syntaxPanel()->formatMenu()
//   Ctrl+T/R/I -> panels->syntaxPanel()->showKindPage(0/1/2)
//   close query: panels->stopSearch() so a running search ends
//   at shutdown: panels->transparentChecked(), panels->stretchChecked()
// Everything runs on the window thread.
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/EventPump.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

namespace klq {
class CodePage;
class LanguageFile;
class SettingsStore;
}
namespace klq::lod {
class TLOD;
}

namespace klq::ui {

class CommentPanel;
class ScriptEditor;
class SyntaxPanel;

// Settings the panels read, each at the moment of use. Defaults are the store's.
class SyntaxSettings {
 public:
  virtual ~SyntaxSettings() = default;
  virtual bool smartCaret() const { return true; }        // "SmartCaret"
  virtual bool illustrating() const { return true; }      // "Illustrating"
  virtual bool formatLinking() const { return false; }    // "FormatLinking"
  virtual bool transparentPicture() const { return false; }  // "TransparentBackgroundDI"
  virtual bool stretchPicture() const { return false; }   // "StretchDI"
  virtual int listTabWidth() const { return 4; }          // "ListBox_TabWidth"
  virtual const CodePage& codePage() const;               // "CodePage"
};

// The settings store as the panels read it (each value at each use).
class StoreSyntaxSettings : public SyntaxSettings {
 public:
  explicit StoreSyntaxSettings(const SettingsStore& store) : store_(store) {}
  bool smartCaret() const override;
  bool illustrating() const override;
  bool formatLinking() const override;
  bool transparentPicture() const override;
  bool stretchPicture() const override;
  int listTabWidth() const override;
  const CodePage& codePage() const override;

 private:
  const SettingsStore& store_;
};

// The main window's side of the panels: their frames, splitters and View menu checks.
class SyntaxPanelsHost {
 public:
  virtual ~SyntaxPanelsHost() = default;
  // Syntax panel with its splitter, and the check of ShowLeftPanel1.
  virtual void setSyntaxPanelShown(bool shown) = 0;
  // CommentPanel, its splitter and Panel18, and the check of ShowBottomPanel1.
  virtual void setCommentPanelShown(bool shown) = 0;
  virtual bool commentPanelShown() const = 0;
  // Title of message boxes (the main window's caption).
  virtual QString messageTitle() const = 0;
};

class SyntaxPanels : public QObject, private syntax::LoadSink {
  Q_OBJECT
 public:
  // Creates both panels as children of `parent`.
  SyntaxPanels(syntax::ReferenceDatabase& db, std::string programDir, QWidget* parent = nullptr);
  // Takes over panels that the main window created and laid out.
  SyntaxPanels(syntax::ReferenceDatabase& db, std::string programDir, SyntaxPanel* syntaxPanel,
               CommentPanel* commentPanel, QObject* parent = nullptr);
  ~SyntaxPanels() override;

  SyntaxPanel* syntaxPanel() const { return syntax_; }
  CommentPanel* commentPanel() const { return comment_; }

  void setEditor(ScriptEditor* editor) { editor_ = editor; }
  // Not owned. Without one, the defaults of SyntaxSettings apply. Applies the picture
  // menu checks and the list tab width at once.
  void setSettings(const SyntaxSettings* settings);
  void setHost(SyntaxPanelsHost* host) { host_ = host; }
  void setGameDir(std::string gameDir) { gameDir_ = std::move(gameDir); }
  const std::string& gameDir() const { return gameDir_; }
  // Not owned; without one the panels keep a reader of their own.
  void setArchiveReader(lod::TLOD* lod) { lod_ = lod; }
  // Called before a double-clicked item is inserted; returns true when the flags
  // dialog took over (it then inserts, and the panel does not).
  using FlagsRule = std::function<bool(syntax::Kind kind, int item)>;
  void setFlagsRule(FlagsRule rule) { flagsRule_ = std::move(rule); }
  void setLoaderTexts(syntax::LoaderTexts texts);
  // The panels' texts and the loader's texts from the interface language file.
  void applyLanguage(const LanguageFile& language);
  // Interface language: lookup(section, key, default) returns the language file's text.
  using TextLookup = std::function<QString(const char* section, const char* key, const QString& def)>;
  void applyTexts(const TextLookup& lookup);

  // LoadSyntax(sort, fast) without the reload command's panel handling. With `startup`,
  // the loader's section and status lines are meant for the start-up window and
  // pending window events run after each of them.
  void load(bool sort, bool fast, bool startup = false);
  // The reload command: shows the panels, runs LoadSyntax(sort, fast) with the syntax
  // panel disabled, hides the comment panel again when it was hidden and the load
  // reported nothing. Refused while a load runs; during a search it stops the search.
  void reload(bool sort = true, bool fast = false);
  bool loading() const { return loading_; }

  // The syntax search for the editor's selection; results in the comment panel.
  void searchSelection();
  void stopSearch() { stopRequested_ = true; }
  bool searching() const { return searching_; }

  // Insertion into the editor: InsertSyntax(text, start, caret) with the current
  // selection. `caret` -1 applies the caret rule.
  void insertSyntax(const std::string& text, long start, long caret = -1);
  // The find-next-argument command (F5).
  void findNextArgument();
  // Empties the comment panel's picture area (pictures, format links, their buttons), as
  // a load does; the library panel's click starts with it.
  void clearPictureArea() { picturesCleared(); }

  // Picture menu checks (written to the settings at shutdown by the main window).
  bool transparentChecked() const;
  bool stretchChecked() const;

  // The handlers of the lists; public so the main window's keys and tests can drive them.
  void itemClick(syntax::Kind kind, int n);
  void itemDoubleClick(syntax::Kind kind, int n);
  void optionClick(syntax::Kind kind, int j);
  void optionDoubleClick(syntax::Kind kind, int j);
  void formatClick(int f, int m);
  void formatDoubleClick(int f, int m);
  void previousPicture();
  void nextPicture();
  // Picture entries of the description shown last, and the current picture (1-based, 0 none).
  const std::vector<std::string>& imageEntries() const { return imageEntries_; }
  int currentPicture() const { return currentPicture_; }

  // Code page conversion for texts shown from the database.
  QString toDisplay(const std::string& bytes) const;

 signals:
  // Start-up window lines (emitted during every load; the main window shows them while
  // start-up runs).
  void loadSection(const QString& text);
  void loadStatus(const QString& text);
  // About window rows 2, 3, 4.
  void aboutRowsChanged(const QString& version, const QString& date, const QString& language);
  // A search started (true) or ended (false): the search button's state follows it.
  void searchRunningChanged(bool running);
  // The fast insert list of the database was rebuilt.
  void insertListRebuilt();
  // A load finished (warnings and errors in the database).
  void loadFinished();
  // The loader's error box is about to show (true) or was closed (false): the start-up
  // window leaves its stay-on-top mode meanwhile.
  void errorBoxShowing(bool showing);

 private:
  // LoadSink
  void logLine(const std::string& line) override;
  void section(const std::string& text) override;
  void status(const std::string& text) override;
  void processEvents() override;
  void picturesCleared() override;
  void databaseInfo(const std::string& version, const std::string& date,
                    const std::string& language) override;
  void listLoaded(syntax::ListId list, const syntax::LineList& lines) override;
  void listCount(syntax::ListId list, const std::string& text) override;
  void listTitle(syntax::ListId list, const std::string& text) override;
  void kindOptions(syntax::Kind kind, bool present) override;
  void formatLoaded(int f, bool present, const std::string& title) override;
  void formatsCleared() override;
  void formatListed(const syntax::FormatMenuItem& item) override;
  void errorBox(const std::string& text) override;
  void beep() override;
  void insertListChanged() override;

  const SyntaxSettings& settings() const;
  const CodePage& codePage() const;
  QWidget* parentWidget() const;
  void pumpEvents(bool force);
  void showDescription(const std::string& title, const std::string& text, const std::string& key);
  void resetPictures();
  void showImage(const std::string& entry, bool first);
  std::string valueOr(const std::string& key, const std::string& fallback) const;
  std::string notFound(const std::string& key) const;
  void showCommentPanel();
  void wire();
  void flushLog();

  syntax::ReferenceDatabase& db_;
  std::string programDir_;
  syntax::SyntaxLoader loader_;
  SyntaxPanel* syntax_;
  CommentPanel* comment_;
  ScriptEditor* editor_ = nullptr;
  const SyntaxSettings* settings_ = nullptr;
  SyntaxPanelsHost* host_ = nullptr;
  std::string gameDir_ = "?";
  lod::TLOD* lod_ = nullptr;
  std::unique_ptr<lod::TLOD> ownLod_;
  FlagsRule flagsRule_;
  std::vector<std::string> imageEntries_;
  // Per-list state, reset by every load: the remembered item selection (-1 = none) and
  // the number of own options shown in each options list.
  std::array<int, syntax::kKindCount> rememberedSelection_{-1, -1, -1};
  std::array<int, syntax::kKindCount> ownOptionCount_{};
  QStringList pendingLog_;  // log lines of the running load not yet in the text box
  int currentPicture_ = 0;
  bool startup_ = false;
  bool loading_ = false;
  bool searching_ = false;
  bool stopRequested_ = false;
  int loadsDone_ = 0;
  // Pending window events run at most this often during long loops: often enough for
  // the stop button and repaints, rarely enough not to slow the loop down.
  EventPump pump_;
  // Cleared on destruction: a search that lets events run notices when the window
  // that owns these panels went away meanwhile.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace klq::ui
