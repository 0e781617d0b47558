#pragma once
// The main window's command names. Menu items and tool buttons carry these names as
// their object names; the few commands that have no control of their own (keys and
// call sites of the start-up sequence) are listed in windowlessCommands(). Handlers are
// attached with CommandTable::on(cmd::Save, ...): a misspelt constant does not compile,
// and the table refuses a name no control carries. Where each command stands (menu, tool
// bar, keys) is in the command rows (CommandRows.h).
#include <span>

namespace klq::app::cmd {

// A command name. Only the constants below make one, so a raw string cannot slip in.
struct Id {
  const char* name;
  constexpr explicit Id(const char* n) : name(n) {}
};

// --- File menu ---------------------------------------------------------------------
inline constexpr Id NewCopy{"Newcopy1"};
inline constexpr Id Open{"Load1"};
inline constexpr Id Save{"Save1"};
inline constexpr Id NewScript{"Script1"};
inline constexpr Id NewLibraryItem{"Library1"};
inline constexpr Id Print{"Print1"};
inline constexpr Id Exit{"Exit1"};
inline constexpr Id CreateBackup{"Createbackup1"};  // the quick-save button's menu
// --- Settings menu -----------------------------------------------------------------
inline constexpr Id ReloadSyntax{"ReLoadKLQINI1"};
inline constexpr Id ReloadLibrary{"ReLoadLibrary1"};
inline constexpr Id Settings{"Mainsettings1"};
// --- Tools menu (its programs are the rows of klq::externalTools()) ----------------
inline constexpr Id TextResources{"TRM1"};
inline constexpr Id FileConverter{"KLQConvert1"};
// --- View menu ---------------------------------------------------------------------
inline constexpr Id ToggleSyntaxPanel{"ShowLeftPanel1"};
inline constexpr Id ToggleCommentPanel{"ShowBottomPanel1"};
// --- "?" menu ----------------------------------------------------------------------
inline constexpr Id TeamSite{"XJQinWWW1"};
inline constexpr Id ReferenceOnline{"XJQinWWW3"};
inline constexpr Id EditorHome{"XJQinWWW4"};
inline constexpr Id MailTeam{"MailtoXJQ1"};
inline constexpr Id MailAuthor{"MailtoXJQ2"};
inline constexpr Id OtherLink1{"RXLib1"};
inline constexpr Id OtherLink2{"SynEdit1"};
inline constexpr Id OtherLink3{"GifImage1"};
inline constexpr Id OtherLink4{"ASPack1"};
inline constexpr Id OtherLink5{"OtherLink5"};
inline constexpr Id LanguageHelp{"KLQHelp1"};
inline constexpr Id HtmlReference{"Help1"};
inline constexpr Id EditorHelp{"KLQScriptEditor2"};
inline constexpr Id About{"KLQScriptEditor1"};
// --- syntax list menu --------------------------------------------------------------
inline constexpr Id SetFlags{"Setflags1"};
// --- editor menu -------------------------------------------------------------------
inline constexpr Id Undo{"Undo1"};
inline constexpr Id Redo{"Redo1"};
inline constexpr Id Remark{"Remark1"};
inline constexpr Id CreateBookmark{"CreateBookmark1"};
inline constexpr Id DeleteBookmark{"DeleteBookmark1"};
inline constexpr Id DeleteAllBookmarks{"DeleteAllBookmarks1"};
inline constexpr Id Date{"Date1"};
inline constexpr Id Time{"Time1"};
inline constexpr Id SelectAll{"SelectAll1"};
inline constexpr Id Cut{"Cut1"};
inline constexpr Id CopyAsText{"CopyasText1"};
inline constexpr Id CopyAsKlq{"CopyasKLQ1"};
inline constexpr Id Paste{"Paste1"};
inline constexpr Id Delete{"Delete1"};
// --- go-to menu --------------------------------------------------------------------
inline constexpr Id GoToSymbol{"Symbol1"};
inline constexpr Id GoToLine{"Line1"};
// --- tool buttons with a command of their own ---------------------------------------
// (The other tool buttons fire a menu command of the same meaning: their rows say which.)
inline constexpr Id QuickSave{"ToolButton26"};
inline constexpr Id CheckSyntax{"ToolButton6"};
inline constexpr Id NextArgument{"ToolButton14"};
inline constexpr Id SearchDialog{"ToolButton7"};
inline constexpr Id ReplaceDialog{"ToolButton21"};
inline constexpr Id LookUpSelection{"ToolButton23"};
inline constexpr Id DocumentInformation{"ToolButton33"};
inline constexpr Id EditScriptInformation{"ToolButton35"};
inline constexpr Id FormatsMenu{"ToolButton2"};
inline constexpr Id ClipboardViewer{"ToolButton31"};
inline constexpr Id AdviceWindow{"ToolButton3"};
// --- commands without a control ----------------------------------------------------
inline constexpr Id SearchAgain{"SearchAgain"};              // F3
inline constexpr Id ScriptInformationAtStart{"ScriptInformation"};  // first activation
inline constexpr Id AdviceAtStart{"AdviceAtStart"};          // start-up sequence
// Window-level keys of the syntax panel.
inline constexpr Id ShowTriggers{"ShowTriggers"};          // Ctrl+T
inline constexpr Id ShowReceivers{"ShowReceivers"};        // Ctrl+R
inline constexpr Id ShowInstructions{"ShowInstructions"};  // Ctrl+I
inline constexpr Id ShowLibrary{"ShowLibrary"};            // Ctrl+L
inline constexpr Id ShowFormats{"ShowFormats"};            // Ctrl+F

// Commands that no control carries; the table accepts them as well.
std::span<const Id> windowlessCommands();
// Commands whose feature has not attached yet in this program: their controls exist but
// do nothing. Every other control of the window has exactly one handler.
std::span<const Id> inertCommands();

}  // namespace klq::app::cmd
