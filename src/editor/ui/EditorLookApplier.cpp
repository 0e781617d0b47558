/*
 * Carries stored look settings over to the editor and its lexer. Each colour passes through a
 * fallback step, so a missing or unusable value becomes a default. Three defaults are read from
 * the application palette at each call.
 */
#include "editor/ui/EditorLookApplier.h"

#include <QApplication>
#include <QPalette>

#include "editor/EditorLook.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"

namespace klq::ui {

QColor defaultPaperColour() { return QApplication::palette().color(QPalette::Base); }
QColor defaultSelectionForeground() { return QApplication::palette().color(QPalette::HighlightedText); }
QColor defaultSelectionBackground() { return QApplication::palette().color(QPalette::Highlight); }
QColor defaultRightEdgeColour() { return toQColor(klq::kDefaultRightEdgeColour); }

QColor storedColour(const std::optional<std::uint32_t>& stored, const QColor& fallback) {
  if (!stored) return fallback;
  // toQColor gives an invalid colour above 0xFFFFFF, so 0x1000000 takes the fallback, while a
  // stored 0 is black.
  const QColor c = toQColor(*stored);
  return c.isValid() ? c : fallback;
}

std::uint32_t toStoredColour(const QColor& c) {
  // Alpha is dropped: red 0x12, green 0x34, blue 0x56 give 0x563412.
  return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

void applyEditorLook(const klq::EditorLook& look, ScriptEditor& editor) {
  // A missing name or a size of zero or less keeps the editor's current value.
  QFont f = editor.font();
  if (look.fontName) f.setFamily(QString::fromStdString(*look.fontName));
  if (look.fontSize > 0) f.setPointSize(look.fontSize);
  editor.setFont(f);
  editor.setGutterShown(look.showGutter);
  editor.setPaperColour(storedColour(look.background, defaultPaperColour()));
  editor.setSelectionColours(storedColour(look.selectionForeground, defaultSelectionForeground()),
                             storedColour(look.selectionBackground, defaultSelectionBackground()));
  editor.setRightEdgeColour(storedColour(look.rightEdge, defaultRightEdgeColour()));
}

void applyEditorLook(const klq::SettingsStore& store, ScriptEditor& editor, KlqLexer& lexer) {
  const klq::EditorLook look = klq::readEditorLook(store);
  applyEditorLook(look, editor);
  klq::loadTokenizerColours(lexer.tokenizer(), store);
  // Copies the tokenizer's colours into the lexer's styles, so it must follow the load.
  lexer.refreshStyles();
  editor.setHighlighter(look.highlighterOn ? &lexer : nullptr);
}

}  // namespace klq::ui
