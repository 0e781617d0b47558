#include "app/StatusPanels.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>

#include "editor/ui/CurrentDocument.h"
#include "editor/ui/EditorCommands.h"
#include "editor/ui/ScriptEditor.h"

namespace klq::app {

namespace {
constexpr int kWidths[8] = {60, 110, 60, 90, 80, 60, 60, 120};
constexpr int kPathPanel = 8;
constexpr int kPathMinimumWidth = 40;
const char* const kLabels[8] = {"Simbol #", "", "Line #", "", "Sel. Length:", "", "Script:", ""};
}  // namespace

StatusPanels::StatusPanels(QStatusBar* bar, klq::ui::ScriptEditor* editor,
                           klq::ui::CurrentDocument* document)
    : QObject(bar), editor_(editor), document_(document) {
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(true);
  for (int i = 0; i < 8; ++i) {
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    bar->addWidget(l, i == 7 ? 1 : 0);
    labels_[size_t(i)] = l;
    if (i + 1 == kPathPanel) {
      // The path takes what the figures leave: elided in the middle, whole in the tool tip.
      l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      // Its minimum is small so that panels other features add (the check counts) fit
      // beside the figures at the default window width.
      l->setMinimumWidth(kPathMinimumWidth);
      l->installEventFilter(this);
    }
    set(i + 1, QString::fromLatin1(kLabels[i]));
  }
  auto refresh = [this] { showEditor(); };
  connect(editor_, &klq::ui::ScriptEditor::textChanged, this, refresh);
  connect(editor_, &klq::ui::ScriptEditor::caretMoved, this, refresh);
  connect(editor_, &klq::ui::ScriptEditor::focusIn, this, refresh);
  connect(editor_, &klq::ui::ScriptEditor::keyUp, this, refresh);
  connect(editor_, &klq::ui::ScriptEditor::mouseUp, this, refresh);
  connect(document_, &klq::ui::CurrentDocument::changed, this, [this] {
    showDocument();
    showEditor();
  });
  connect(document_, &klq::ui::CurrentDocument::savingChanged, this, &StatusPanels::showDocument);
  showDocument();
}

QString StatusPanels::text(int panel) const {
  if (panel == kPathPanel) return path_;
  return panel >= 1 && panel <= 8 ? labels_[size_t(panel - 1)]->text() : QString();
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
  if (watched == labels_[kPathPanel - 1] && event->type() == QEvent::Resize) elidePath();
  return QObject::eventFilter(watched, event);
}

void StatusPanels::elidePath() {
  QLabel* l = labels_[kPathPanel - 1];
  // Less the indent a framed label keeps (half an "x" each side).
  const int room = l->contentsRect().width() - 2 * l->margin() - l->fontMetrics().horizontalAdvance(QLatin1Char('x'));
  const QString shown = l->fontMetrics().elidedText(path_, Qt::ElideMiddle, std::max(room, 0));
  if (l->text() != shown) l->setText(shown);
  l->setToolTip(shown == path_ ? QString() : path_);
  // Assistive tools read the whole path, not the shortened one.
  if (l->accessibleName() != path_) l->setAccessibleName(path_);
}

QLabel* StatusPanels::label(int panel) const {
  return panel >= 1 && panel <= 8 ? labels_[size_t(panel - 1)] : nullptr;
}

void StatusPanels::set(int panel, const QString& text) {
  if (panel == kPathPanel) {
    path_ = text;
    elidePath();
    return;
  }
  QLabel* l = labels_[size_t(panel - 1)];
  if (l->text() == text) return;
  l->setText(text);
  // The given width is a minimum: a longer text widens its panel instead of being cut.
  l->setMinimumWidth(std::max(kWidths[panel - 1], l->sizeHint().width()));
}

void StatusPanels::showEditor() {
  const klq::ui::EditorStatus s = klq::ui::editorStatus(*editor_);
  set(2, s.caret);
  set(4, s.line);
  set(6, s.selection);
}

void StatusPanels::showDocument() {
  set(8, document_->saving() ? QStringLiteral("Saving") : document_->path());
}

}  // namespace klq::app
