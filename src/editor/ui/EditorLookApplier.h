#pragma once
// Puts the editor look of the settings store on a script editor and its colouring:
// font, gutter, tokenizer on or off, the editor's colours and the tokenizer's colours.
// The main window runs it at start and after the settings dialog's Apply.
#include <QColor>

#include <cstdint>
#include <optional>

namespace klq {
class SettingsStore;
struct EditorLook;
}  // namespace klq

namespace klq::ui {

class KlqLexer;
class ScriptEditor;

// The editor's built-in colours, used where the store holds none.
QColor defaultPaperColour();
QColor defaultSelectionForeground();
QColor defaultSelectionBackground();
QColor defaultRightEdgeColour();

// A stored colour (blue-green-red) as a Qt colour; `fallback` when absent or when the
// value is no plain colour.
QColor storedColour(const std::optional<std::uint32_t>& stored, const QColor& fallback);
std::uint32_t toStoredColour(const QColor& colour);

// Font, gutter and colours of `look` on the editor (the lexer keeps the editor's font
// as its base font).
void applyEditorLook(const klq::EditorLook& look, ScriptEditor& editor);
// All of it from the store: the look, then the tokenizer's colours into `lexer`, which
// colours the editor when "HighlighterOn" is set.
void applyEditorLook(const klq::SettingsStore& store, ScriptEditor& editor, KlqLexer& lexer);

}  // namespace klq::ui
