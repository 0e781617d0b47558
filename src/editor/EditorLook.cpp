/*
 * Reads the editor's look from the settings store into a plain struct, and moves the tokenizer's
 * colours to and from the store's registry. Loading and saving use the same Highlights path, so
 * what one writes the other finds.
 */
#include "editor/EditorLook.h"

#include "editor/KlqTokenizer.h"
#include "settings/SettingsStore.h"

namespace klq {

namespace {

// The cast keeps the bits of a negative stored number: -1 becomes 0xFFFFFFFF. A stored 0 is a
// present colour, unlike nullopt.
std::optional<std::uint32_t> colour(const SettingsStore& store, Setting id) {
  if (auto v = store.findInt(id)) return static_cast<std::uint32_t>(*v);
  return std::nullopt;
}

}  // namespace

EditorLook readEditorLook(const SettingsStore& store) {
  EditorLook look;
  look.fontName = store.findString(Setting::FontName);
  // The size and the two switches have no "absent" state, so the struct's initial values are
  // overwritten here.
  look.fontSize = store.getInt(Setting::FontSize);
  look.showGutter = store.getBool(Setting::ShowGutter);
  look.highlighterOn = store.getBool(Setting::HighlighterOn);
  look.background = colour(store, Setting::EditorColour);
  look.selectionBackground = colour(store, Setting::EditorSelectedColourBackground);
  look.selectionForeground = colour(store, Setting::EditorSelectedColourForeground);
  look.rightEdge = colour(store, Setting::EditorRightEdgeColor);
  return look;
}

void loadTokenizerColours(TSynKLQSyn& tokenizer, const SettingsStore& store) {
  // From the defaults, so that what the store lacks reads the same at start and after
  // an Apply.
  tokenizer.ResetAttributes();
  tokenizer.LoadFromRegistry(store.registry(),
                             settingsKeyPath(SettingsKey::Highlights));
}

bool saveTokenizerColours(const TSynKLQSyn& tokenizer, SettingsStore& store) {
  return tokenizer.SaveToRegistry(store.registry(), settingsKeyPath(SettingsKey::Highlights));
}

}  // namespace klq
