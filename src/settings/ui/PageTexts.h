#pragma once
// Texts of the settings dialog's pages: the active language file's value (or the
// built-in default) in the document code page, shown as Unicode.
#include <QString>

#include "host/ui/Feature.h"
#include "editor/CodePage.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

namespace klq::ui {

inline const klq::CodePage& codePageOf(klq::app::AppContext& ctx) {
  return klq::CodePage::ofSettings(ctx.settings());
}

inline QString languageText(klq::app::AppContext& ctx, const char* section, const char* key) {
  return QString::fromStdString(codePageOf(ctx).toUtf8(ctx.language().text(section, key)));
}

// A "Settings" text.
inline QString settingsText(klq::app::AppContext& ctx, const char* key) {
  return languageText(ctx, "Settings", key);
}

// Group captions carry two blanks on each side.
inline QString groupCaption(klq::app::AppContext& ctx, const char* key) {
  return "  " + settingsText(ctx, key) + "  ";
}

}  // namespace klq::ui
