/*
 * Maps each Setting id to a registry key, value name, type and default through two constant
 * tables, and does the typed reads and writes through the Registry it is given. The find methods
 * report absence, the get methods add a default on top of them, and the set methods write to the
 * same place. Nothing is cached here, so each call asks the registry again. Changes that touch
 * several values, the seeding and the reopen list, run inside one Registry::update callback that
 * edits the data and returns whether it changed.
 */
#include "settings/SettingsStore.h"

#include <climits>

#include "platform/Files.h"
#include "settings/CompatibilityPrefix.h"

namespace klq {

namespace {

using K = SettingsKey;
using T = SettingType;
using D = DefaultKind;
using S = Setting;

// The flag is what openKey uses when its caller gives no choice: opening Game or Tuning does not
// create a missing key, opening the others does. Settings must stay first, because settingsKeyInfo
// falls back to the front row.
const std::vector<SettingsKeyInfo> kKeys = {
    {K::Settings, "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings", true},
    {K::Sizes, "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Sizes", true},
    {K::Editor, "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01", true},
    {K::Highlights, "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings\\Hightlights", true},
    {K::Game, "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", false},
    {K::Maker, "\\SOFTWARE\\Brightfold\\KLQ_SE", true},
    {K::Tuning, "\\SOFTWARE\\Brightfold\\KLQ_SE\\v01", false},
};

// clang-format off
const std::vector<SettingInfo> kTable = {
    // id, key, name, type, default kind, text default, number default, seed
    {S::LangFile, K::Settings, "LangFile", T::String, D::DefaultLanguageFile, "", 0, nullptr},
    {S::StartNum, K::Settings, "StartNum", T::Int, D::Fixed, "", 0, nullptr},
    {S::LastWorkDir, K::Settings, "LastWorkDir", T::String, D::ProgramDir, "", 0, nullptr},
    {S::LastFile, K::Settings, "LastFile", T::String, D::None, "", 0, nullptr},
    {S::OpenLastFile, K::Settings, "OpenLastFile", T::Bool, D::Fixed, "", 0, nullptr},
    {S::LoadKLQAtStart, K::Settings, "LoadKLQAtStart", T::Bool, D::Fixed, "", 1, nullptr},
    {S::ShowSyntaxPanel, K::Settings, "ShowSyntaxPanel", T::Bool, D::Fixed, "", 1, nullptr},
    {S::ShowCommentPanel, K::Settings, "ShowCommentPanel", T::Bool, D::Fixed, "", 1, nullptr},
    {S::HighlighterOn, K::Settings, "HighlighterOn", T::Bool, D::Fixed, "", 1, nullptr},
    {S::EditorColour, K::Settings, "EditorColour", T::Int, D::None, "", 0, nullptr},
    {S::EditorSelectedColourBackground, K::Settings, "EditorSelectedColourBackground", T::Int, D::None, "", 0, nullptr},
    {S::EditorSelectedColourForeground, K::Settings, "EditorSelectedColourForeground", T::Int, D::None, "", 0, nullptr},
    {S::EditorRightEdgeColor, K::Settings, "EditorRightEdgeColor", T::Int, D::None, "", 0, nullptr},
    {S::FontName, K::Settings, "FontName", T::String, D::None, "", 0, nullptr},
    {S::FontSize, K::Settings, "FontSize", T::Int, D::Fixed, "", 10, nullptr},
    {S::ShowGutter, K::Settings, "ShowGutter", T::Bool, D::Fixed, "", 1, nullptr},
    {S::TransparentBackgroundDI, K::Settings, "TransparentBackgroundDI", T::Bool, D::Fixed, "", 0, nullptr},
    {S::StretchDI, K::Settings, "StretchDI", T::Bool, D::Fixed, "", 0, nullptr},
    {S::Illustrating, K::Settings, "Illustrating", T::Bool, D::Fixed, "", 1, nullptr},
    // The settings dialog shows this one ticked when absent (its own default).
    {S::FormatLinking, K::Settings, "FormatLinking", T::Bool, D::Fixed, "", 0, nullptr},
    {S::SmartCaret, K::Settings, "SmartCaret", T::Bool, D::Fixed, "", 1, nullptr},
    {S::FlagsDialogue, K::Settings, "FlagsDialogue", T::Bool, D::Fixed, "", 1, nullptr},
    {S::BegInstrIns, K::Settings, "BegInstrIns", T::Bool, D::Fixed, "", 1, nullptr},
    {S::CopyFile, K::Settings, "CopyFile", T::Bool, D::Fixed, "", 0, nullptr},
    {S::ReopenAtSaving, K::Settings, "ReopenAtSaving", T::Bool, D::Fixed, "", 1, nullptr},
    {S::AutoInformAboutScript, K::Settings, "AutoInformAboutScript", T::Bool, D::Fixed, "", 0, nullptr},
    {S::ShowAdvicesAtStart, K::Settings, "ShowAdvicesAtStart", T::Bool, D::Fixed, "", 0, nullptr},
    {S::AssKLQ, K::Settings, "AssKLQ", T::Bool, D::Fixed, "", 1, nullptr},
    {S::AssKLQL, K::Settings, "AssKLQL", T::Bool, D::Fixed, "", 1, nullptr},
    {S::PathToMapEditor, K::Settings, "PathToMapEditor", T::String, D::None, "", 0, nullptr},
    {S::PathToVael3, K::Settings, "PathToVael3", T::String, D::None, "", 0, nullptr},
    {S::PathToCMDEditor, K::Settings, "PathToCMDEditor", T::String, D::None, "", 0, nullptr},
    {S::PathToKLQ_SM, K::Settings, "PathToKLQ_SM", T::String, D::None, "", 0, nullptr},
    {S::PathToResEditor, K::Settings, "PathToResEditor", T::String, D::None, "", 0, nullptr},
    {S::PathToLibrary, K::Settings, "PathToLibrary", T::String, D::None, "", 0, nullptr},
    {S::KLQFileConverterLastDir, K::Settings, "KLQFileConverterLastDir", T::String, D::None, "", 0, nullptr},
    {S::CodePage, K::Settings, "CodePage", T::String, D::Fixed, "windows-1252", 0, nullptr},
    {S::WindowsLauncher, K::Settings, "WindowsLauncher", T::String, D::Fixed, "wine", 0, nullptr},
    // The team's and the author's addresses are the user's to fill in; none is built in.
    {S::TeamSiteAddress, K::Settings, "TeamSiteAddress", T::String, D::None, "", 0, nullptr},
    {S::ReferenceSiteAddress, K::Settings, "ReferenceSiteAddress", T::String, D::None, "", 0, nullptr},
    {S::EditorSiteAddress, K::Settings, "EditorSiteAddress", T::String, D::None, "", 0, nullptr},
    {S::TeamMailAddress, K::Settings, "TeamMailAddress", T::String, D::None, "", 0, nullptr},
    {S::AuthorMailAddress, K::Settings, "AuthorMailAddress", T::String, D::None, "", 0, nullptr},

    {S::MWinTop, K::Sizes, "MWinTop", T::Int, D::None, "", 0, nullptr},
    {S::MWinLeft, K::Sizes, "MWinLeft", T::Int, D::None, "", 0, nullptr},
    {S::MWinHeight, K::Sizes, "MWinHeight", T::Int, D::Fixed, "", 600, nullptr},
    {S::MWinWidth, K::Sizes, "MWinWidth", T::Int, D::Fixed, "", 800, nullptr},
    {S::SyntaxPanelWidth, K::Sizes, "SyntaxPanelWidth", T::Int, D::None, "", 0, nullptr},
    {S::CommentPanelHeight, K::Sizes, "CommentPanelHeight", T::Int, D::None, "", 0, nullptr},
    {S::ScriptDescrPanelHeight, K::Sizes, "ScriptDescrPanelHeight", T::Int, D::None, "", 0, nullptr},

    {S::EditorAppPath, K::Editor, "AppPath", T::String, D::None, "", 0, nullptr},
    {S::GameAppPath, K::Game, "AppPath", T::String, D::None, "", 0, nullptr},
    {S::MakerVersion, K::Maker, "Version", T::String, D::None, "", 0, nullptr},
    {S::WritePoweredBy, K::Maker, "WritePoweredBy", T::Bool, D::Fixed, "", 1, nullptr},

    {S::SeededWritePoweredBy, K::Tuning, "WritePoweredBy", T::Bool, D::Fixed, "", 1, "1"},
    {S::ListBox_TabWidth, K::Tuning, "ListBox_TabWidth", T::Int, D::Fixed, "", 4, "4"},
    {S::FlagsDialogue_MaxFlagNumber, K::Tuning, "FlagsDialogue_MaxFlagNumber", T::Int, D::Fixed, "", 999, "999"},
    {S::AboutScriptDialogue_MaxFlagNumber, K::Tuning, "AboutScriptDialogue_MaxFlagNumber", T::Int, D::Fixed, "", 999, "999"},
    {S::FlagsDialogue_SearchAllFlags1, K::Tuning, "FlagsDialogue_SearchAllFlags1", T::Bool, D::Fixed, "", 0, "0"},
    {S::SynCompletionProposal_BiggestWord, K::Tuning, "SynCompletionProposal_BiggestWord", T::String, D::Fixed, "WWWWWWWWW", 0, "WWWWWWWWW"},
};
// clang-format on

const int kReopenMax = 20;

// Numbers start at 0, so the first entry is "ReOpen0" and the twentieth "ReOpen19".
std::string reopenName(std::size_t i) { return "ReOpen" + std::to_string(i); }

}  // namespace

const std::vector<SettingInfo>& settingsTable() { return kTable; }

const SettingInfo& settingInfo(Setting id) {
  // The table is in the enum's order; fall back to a search should that ever change.
  auto index = static_cast<std::size_t>(id);
  // The id check makes the direct index safe to rely on: a row inserted out of enum order costs a
  // search, not a wrong setting.
  if (index < kTable.size() && kTable[index].id == id) return kTable[index];
  for (const SettingInfo& info : kTable) {
    if (info.id == id) return info;
  }
  // An id without a row gets the first row, LangFile, so a new enum value needs its own row in
  // kTable or it will read and write that setting.
  return kTable.front();
}

const SettingsKeyInfo& settingsKeyInfo(SettingsKey id) {
  for (const SettingsKeyInfo& k : kKeys) {
    if (k.id == id) return k;
  }
  return kKeys.front();
}

const char* settingsKeyPath(SettingsKey id) { return settingsKeyInfo(id).path; }

SettingsStore::SettingsStore(Registry& registry, std::string programDir)
    : registry_(registry), programDir_(std::move(programDir)) {}

std::string SettingsStore::path(Setting id) const { return settingsKeyPath(settingInfo(id).key); }

bool SettingsStore::openKey(SettingsKey key, std::optional<bool> create) {
  // An explicit create value, true or false, overrides the table's flag.
  return registry_.openKey(settingsKeyPath(key), create.value_or(settingsKeyInfo(key).createdWhenMissing));
}

bool SettingsStore::keyExists(SettingsKey key) const { return registry_.keyExists(settingsKeyPath(key)); }

bool SettingsStore::exists(Setting id) const {
  // Existence depends on the type in the table, since the typed find is what decides: a value
  // stored with another type is reported as absent.
  switch (settingInfo(id).type) {
    case SettingType::String: return findString(id).has_value();
    case SettingType::Int: return findInt(id).has_value();
    case SettingType::Bool: return findBool(id).has_value();
  }
  return false;
}

std::optional<std::string> SettingsStore::findString(Setting id) const {
  return registry_.readString(path(id), settingInfo(id).name);
}

std::optional<std::int32_t> SettingsStore::findInt(Setting id) const {
  return registry_.readInt32(path(id), settingInfo(id).name);
}

std::optional<bool> SettingsStore::findBool(Setting id) const {
  return registry_.readBool(path(id), settingInfo(id).name);
}

std::string SettingsStore::defaultText(Setting id) const {
  const SettingInfo& info = settingInfo(id);
  switch (info.defaultKind) {
    case DefaultKind::None: return {};
    case DefaultKind::Fixed:
      // Int and Bool share numberDefault, so a Bool that is on by default shows as "1", not
      // "true".
      return info.type == SettingType::String ? std::string(info.textDefault)
                                              : std::to_string(info.numberDefault);
    case DefaultKind::ProgramDir: return programDir_;
    case DefaultKind::DefaultLanguageFile:
      return joinPath(joinPath(programDir_, "Languages"), "Default.ini");
  }
  return {};
}

std::string SettingsStore::getString(Setting id) const {
  if (auto v = findString(id)) return *v;
  return defaultText(id);
}

std::int32_t SettingsStore::getInt(Setting id) const {
  if (auto v = findInt(id)) return *v;
  // Rows of kind None carry 0 here, so a caller that needs to tell "absent" from 0, as with
  // MWinTop, must use findInt or the overload with a fallback.
  return settingInfo(id).numberDefault;
}

bool SettingsStore::getBool(Setting id) const {
  if (auto v = findBool(id)) return *v;
  return settingInfo(id).numberDefault != 0;
}

// The overloads with a fallback ignore the table's default. They suit values whose default differs
// by place: FormatLinking is 0 in the table, while the dialog's own list has it ticked when
// absent.
std::string SettingsStore::getString(Setting id, std::string_view fallback) const {
  if (auto v = findString(id)) return *v;
  return std::string(fallback);
}

std::int32_t SettingsStore::getInt(Setting id, std::int32_t fallback) const {
  return findInt(id).value_or(fallback);
}

bool SettingsStore::getBool(Setting id, bool fallback) const {
  return findBool(id).value_or(fallback);
}

// The setters do not compare their type with the table. Use the one that matches
// SettingInfo::type, or later reads through the table will count the value as absent.
bool SettingsStore::setString(Setting id, std::string_view value) {
  return registry_.writeString(path(id), settingInfo(id).name, value);
}

bool SettingsStore::setInt(Setting id, std::int32_t value) {
  return registry_.writeInt32(path(id), settingInfo(id).name, value);
}

bool SettingsStore::setBool(Setting id, bool value) {
  return registry_.writeBool(path(id), settingInfo(id).name, value);
}

bool SettingsStore::remove(Setting id) { return registry_.deleteValue(path(id), settingInfo(id).name); }

bool SettingsStore::seedTuningValues() {
  return registry_.update([](RegistryData& data) {
    bool changed = false;
    // The key is created before the loop and counts as a change in itself.
    if (!data.findKey(settingsKeyPath(SettingsKey::Tuning))) {
      data.createKey(settingsKeyPath(SettingsKey::Tuning));
      changed = true;
    }
    for (const SettingInfo& info : kTable) {
      if (info.key != SettingsKey::Tuning || !info.seed) continue;
      // A value that is present is kept whatever its type or content, so a user's tuning survives
      // each start; only absent names get their seed.
      if (data.findValue(settingsKeyPath(SettingsKey::Tuning), info.name)) continue;
      RegistryValue v;
      v.name = info.name;
      if (info.type == SettingType::String) {
        v.type = RegistryValue::Type::String;
        v.text = info.seed;
      } else {
        v.type = RegistryValue::Type::Dword;
        // std::stol throws on text that is not a number, so the seed of each Int or Bool row must
        // be decimal digits, as "999" is.
        v.dword = static_cast<std::uint32_t>(std::stol(info.seed));
      }
      // setValue stands before the "||" on purpose: with changed first, the short circuit would
      // skip every write after the first change.
      changed = data.setValue(settingsKeyPath(SettingsKey::Tuning), std::move(v)) || changed;
    }
    return changed;
  });
}

bool SettingsStore::writeVersion(std::string_view version) {
  return setString(Setting::MakerVersion, version);
}

bool SettingsStore::writeAppPath(std::string_view executablePath) {
  return setString(Setting::EditorAppPath, executablePath);
}

std::int32_t SettingsStore::countStart() {
  std::int32_t n = getInt(Setting::StartNum);
  // The count stops at INT_MAX, because one more would overflow a signed integer. On a first start
  // the absent value reads as 0, so 1 is stored and returned.
  if (n != INT_MAX) ++n;
  setInt(Setting::StartNum, n);
  return n;
}

std::string SettingsStore::gameDir() const {
  std::optional<std::string> stored = findString(Setting::GameAppPath);
  std::string dir = stored ? toSlashes(*stored) : std::string();
  // Case is resolved only when the path fails as typed; the result is tested again below, as the
  // lookup may still not lead to an existing path.
  if (!dir.empty() && !pathExists(dir)) dir = resolveCase(dir);  // typed with other letter case
  if (dir.empty() || !pathExists(dir)) {
    // A game installed under the Windows-compatibility layer records its folder in the
    // layer's prefix; then no setting is needed at all.
    dir = gameDirFromPrefix(compatibilityPrefix());
    // "?" stands for an unknown folder and is not a path; callers that join names to the result
    // must expect it.
    if (dir.empty()) return "?";
  }
  // "/opt/game/" becomes "/opt/game", while a lone "/" is kept. This runs for both sources, so
  // callers can add their own separator.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool SettingsStore::writePoweredBy() const {
  // The missing key has to be tested first: getBool alone would give the table's default of 1 and
  // turn the line on. With the key present and the value absent, that default does apply.
  if (!keyExists(SettingsKey::Maker)) return false;
  return getBool(Setting::WritePoweredBy);
}

namespace {

// Works on the RegistryData it is handed, so the same code reads a snapshot in reopenList and the
// data being edited in updateReopenList.
std::vector<std::string> storedReopenList(const RegistryData& data) {
  std::vector<std::string> out;
  const char* key = settingsKeyPath(SettingsKey::Settings);
  for (int i = 0; i < kReopenMax; ++i) {
    const RegistryValue* v = data.findValue(key, reopenName(static_cast<std::size_t>(i)));
    // A gap or a value of another type ends the list: with ReOpen0, ReOpen1 and ReOpen3 stored,
    // two entries come back.
    if (!v || v->type != RegistryValue::Type::String) break;
    out.push_back(v->text);
  }
  return out;
}

// One entry with a line break refuses the whole list. Both callers check this before they write,
// so a refused list leaves the stored one as it was.
bool canStoreReopenList(const std::vector<std::string>& entries) {
  for (const std::string& e : entries) {
    if (e.find_first_of("\r\n") != std::string::npos) return false;
  }
  return true;
}

bool writeReopenList(RegistryData& data, const std::vector<std::string>& entries) {
  const char* key = settingsKeyPath(SettingsKey::Settings);
  bool changed = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The type is left at RegistryValue's own default, which has to be String, because
    // storedReopenList stops at anything else.
    RegistryValue v;
    v.name = reopenName(i);
    v.text = entries[i];
    // The write comes first in this expression too, so that it runs for each entry even after
    // changed is true.
    changed = data.setValue(key, std::move(v)) || changed;
  }
  // Past a gap too: an entry after a gap would come back once the gap is filled.
  for (std::size_t i = entries.size(); i < std::size_t(kReopenMax) || data.findValue(key, reopenName(i)); ++i) {
    // With 3 entries, numbers 3 to 19 are each checked and removed if present, gaps or not. From
    // 20 on, the loop continues only while the next number exists, which clears a longer run left
    // in the store.
    if (data.findValue(key, reopenName(i))) changed = data.deleteValue(key, reopenName(i)) || changed;
  }
  return changed;
}

}  // namespace

std::vector<std::string> SettingsStore::reopenList() const {
  // The snapshot lasts until the end of this statement, which is enough because the strings are
  // copied into the returned vector.
  return storedReopenList(*registry_.snapshot());  // one read for the whole list
}

bool SettingsStore::setReopenList(const std::vector<std::string>& entries) {
  if (!canStoreReopenList(entries)) return false;
  return registry_.update([&](RegistryData& data) { return writeReopenList(data, entries); });
}

bool SettingsStore::updateReopenList(
    const std::function<std::vector<std::string>(std::vector<std::string> stored)>& change) {
  // Set from inside the callback. It is needed because the callback returns false both for a
  // refused list and for one that changed nothing, and the caller has to tell these apart.
  bool storable = true;
  const bool written = registry_.update([&](RegistryData& data) {
    // The change is applied to the list as it stands inside the update, not to a copy read
    // earlier, so entries added by another running copy are not lost.
    const std::vector<std::string> entries = change(storedReopenList(data));
    storable = canStoreReopenList(entries);
    // The short circuit keeps writeReopenList from touching the data when the list is refused.
    return storable && writeReopenList(data, entries);
  });
  return written && storable;
}

}  // namespace klq
