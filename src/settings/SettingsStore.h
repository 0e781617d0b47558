#pragma once
// Every value of the settings store in one table: its key, name, type and default.
// Readers ask whether the value exists at each use and apply the default otherwise.
// The registry keeps the parsed file and parses it again only when the file changed,
// so a value written by another running copy is seen at once and a read costs a stat.
//
//   klq::SettingsStore settings(registry, programDir);
//   if (settings.getBool(klq::Setting::Illustrating)) ...
//   settings.setInt(klq::Setting::FontSize, 12);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace klq {

// The keys of the store.
enum class SettingsKey {
  Settings,    // the editor's settings
  Sizes,       // window geometry
  Editor,      // the editor's own key
  Highlights,  // tokenizer colours, one subkey per attribute
  Game,        // the host game's key (read only)
  Maker,       // the maker's key
  Tuning,      // tuning values seeded at start
};

enum class SettingType { String, Int, Bool };

enum class Setting {
  // key S
  LangFile, StartNum, LastWorkDir, LastFile, OpenLastFile, LoadKLQAtStart, ShowSyntaxPanel,
  ShowCommentPanel, HighlighterOn, EditorColour, EditorSelectedColourBackground,
  EditorSelectedColourForeground, EditorRightEdgeColor, FontName, FontSize, ShowGutter,
  TransparentBackgroundDI, StretchDI, Illustrating, FormatLinking, SmartCaret, FlagsDialogue,
  BegInstrIns, CopyFile, ReopenAtSaving, AutoInformAboutScript, ShowAdvicesAtStart, AssKLQ,
  AssKLQL, PathToMapEditor, PathToVael3, PathToCMDEditor, PathToKLQ_SM, PathToResEditor,
  PathToLibrary, KLQFileConverterLastDir, CodePage, WindowsLauncher,
  // addresses of the "?" menu's team and author links (no built-in address)
  TeamSiteAddress, ReferenceSiteAddress, EditorSiteAddress, TeamMailAddress, AuthorMailAddress,
  // key Z
  MWinTop, MWinLeft, MWinHeight, MWinWidth, SyntaxPanelWidth, CommentPanelHeight,
  ScriptDescrPanelHeight,
  // key E: "AppPath"
  EditorAppPath,
  // key G: "AppPath"
  GameAppPath,
  // key M: "Version", "WritePoweredBy"
  MakerVersion, WritePoweredBy,
  // key V: tuning values ("WritePoweredBy" here is only seeded, never read)
  SeededWritePoweredBy, ListBox_TabWidth, FlagsDialogue_MaxFlagNumber,
  AboutScriptDialogue_MaxFlagNumber, FlagsDialogue_SearchAllFlags1,
  SynCompletionProposal_BiggestWord,
};

// Defaults that depend on the program folder.
enum class DefaultKind {
  None,        // no default here: the caller's built-in value applies
  Fixed,       // textDefault / numberDefault
  ProgramDir,  // the program folder
  DefaultLanguageFile,  // ProgramDir + "/Languages/Default.ini"
};

struct SettingInfo {
  Setting id;
  SettingsKey key;
  const char* name;
  SettingType type;
  DefaultKind defaultKind;
  const char* textDefault;    // String
  std::int32_t numberDefault; // Int and Bool (0 or 1)
  const char* seed;           // key V: the value written at start when absent, else nullptr
};

struct SettingsKeyInfo {
  SettingsKey id;
  const char* path;  // below HKEY_LOCAL_MACHINE
  bool createdWhenMissing;  // whether its usual opener creates it
};

const std::vector<SettingInfo>& settingsTable();
const SettingInfo& settingInfo(Setting id);
const SettingsKeyInfo& settingsKeyInfo(SettingsKey id);
const char* settingsKeyPath(SettingsKey id);

class SettingsStore {
 public:
  SettingsStore(Registry& registry, std::string programDir);

  Registry& registry() { return registry_; }
  const Registry& registry() const { return registry_; }
  const std::string& programDir() const { return programDir_; }

  // Whether the key exists; with `create` (default: the key's usual opener) a missing
  // key is added. False when it neither exists nor can be created.
  bool openKey(SettingsKey key, std::optional<bool> create = std::nullopt);
  bool keyExists(SettingsKey key) const;

  // Present with its type. A value of another type counts as absent.
  bool exists(Setting id) const;
  std::optional<std::string> findString(Setting id) const;
  std::optional<std::int32_t> findInt(Setting id) const;
  std::optional<bool> findBool(Setting id) const;

  // The value, or the table's default ("", 0 or false when the table has none).
  std::string getString(Setting id) const;
  std::int32_t getInt(Setting id) const;
  bool getBool(Setting id) const;
  // The value, or `fallback` (for values whose default is built into a window).
  std::string getString(Setting id, std::string_view fallback) const;
  std::int32_t getInt(Setting id, std::int32_t fallback) const;
  bool getBool(Setting id, bool fallback) const;
  // The table's default text for display.
  std::string defaultText(Setting id) const;

  // Writes create the key. False when the value cannot be stored.
  bool setString(Setting id, std::string_view value);
  bool setInt(Setting id, std::int32_t value);
  bool setBool(Setting id, bool value);
  bool remove(Setting id);

  // ---- start-up and shutdown ----

  // Key V: writes each absent tuning value with its seed.
  bool seedTuningValues();
  // Key M: "Version" = the program's version.
  bool writeVersion(std::string_view version);
  // Key E: "AppPath" = the running program's path.
  bool writeAppPath(std::string_view executablePath);
  // Reads "StartNum" (0 when absent), adds one unless it is 2147483647, writes it back
  // and returns it.
  std::int32_t countStart();
  // The game folder: key G's "AppPath" when present and the path exists, with "\"
  // turned into "/" and one trailing separator removed; otherwise the folder that the
  // Windows-compatibility prefix records for the game (CompatibilityPrefix.h); "?"
  // when neither knows it.
  std::string gameDir() const;
  // Whether saved scripts carry the "AUTO_PoweredBy" line: key M's "WritePoweredBy"
  // when present, true when absent, false when key M does not exist.
  bool writePoweredBy() const;

  // "ReOpen0" upward, stopping at the first absent number and after 20 entries.
  std::vector<std::string> reopenList() const;
  // Writes one value per entry and removes the numbered values after the last one, so a
  // shorter list does not bring back old entries at the next start.
  bool setReopenList(const std::vector<std::string>& entries);
  // Under the store's lock: reads the list as stored now, and writes what `change`
  // makes of it (as setReopenList does). False when it cannot be stored.
  bool updateReopenList(
      const std::function<std::vector<std::string>(std::vector<std::string> stored)>& change);

 private:
  std::string path(Setting id) const;

  Registry& registry_;
  std::string programDir_;
};

}  // namespace klq
