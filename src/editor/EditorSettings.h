#pragma once
// Settings keys and values that the script editor reads.
namespace klq::editor_settings {

inline constexpr const char* kSettingsKey =
    "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings";
inline constexpr const char* kMakerKey = "\\SOFTWARE\\Brightfold\\KLQ_SE";

inline constexpr const char* kCopyFile = "CopyFile";                    // false
inline constexpr const char* kReopenAtSaving = "ReopenAtSaving";        // true
inline constexpr const char* kBegInstrIns = "BegInstrIns";              // true
inline constexpr const char* kAutoInform = "AutoInformAboutScript";     // false
inline constexpr const char* kWritePoweredBy = "WritePoweredBy";        // true, maker's key
inline constexpr const char* kCodePage = "CodePage";                    // windows-1252
inline constexpr const char* kHighlighterOn = "HighlighterOn";          // true

}  // namespace klq::editor_settings
