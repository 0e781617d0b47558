/*
 * Shows tips one at a time in a window that is made once and reused. Both commands of the feature
 * end in show(), which makes the window at first use and calls showAdvice(). That reads the tips
 * again and picks a random start; from then on the buttons step tips_, and showCurrent() brings
 * the label and the button states in line with it. The checkbox is loaded from the settings in the
 * constructor and stored by closeKeepingChoice(), which the close button and Escape share.
 */
#include "advice/ui/AdviceWindow.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

namespace {

QString shown(klq::app::AppContext& ctx, const std::string& bytes) { return ctx.shown(bytes); }

}  // namespace

// The owner is not passed on as the Qt parent, so it does not delete this window; it is kept only
// to centre the window in showAdvice().
TSovForm::TSovForm(klq::app::AppContext& ctx, QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(ctx), owner_(owner) {
  setObjectName("TSovForm");
  klq::ui::onTopExceptUnderModals(this);
  setFixedSize(450, 250);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  auto* icon = new QLabel(this);
  icon->setObjectName("Image1");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  row->addWidget(icon);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  QFont tipFont(QStringLiteral("Arial"));
  tipFont.setPixelSize(16);
  tipFont.setBold(true);
  tipFont.setItalic(true);
  Label1->setFont(tipFont);
  Label1->setAutoFillBackground(true);
  Label1->setBackgroundRole(QPalette::Base);
  row->addWidget(Label1, 1);

  auto* tools = new QVBoxLayout();
  // Adds a button to the column in call order, without a caption: applyLanguage() sets those of
  // the three working buttons.
  auto tool = [&](const char* name) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(80);
    tools->addWidget(b);
    return b;
  };
  ToolButton3 = tool("ToolButton3");
  ToolButton5 = tool("ToolButton5");
  // A disabled button without text, used as a gap between the steps and the close button; the
  // accessible name gives a screen reader something to say.
  QToolButton* spacer = tool("ToolButton2");
  spacer->setEnabled(false);
  spacer->setAccessibleName("(empty)");
  ToolButton4 = tool("ToolButton4");
  tools->addStretch(1);
  row->addLayout(tools);
  layout->addLayout(row, 1);

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  layout->addWidget(CheckBox1);

  // The list is still empty here, so both steps stay off until showAdvice() fills it.
  ToolButton3->setEnabled(false);
  ToolButton5->setEnabled(false);
  connect(ToolButton3, &QToolButton::clicked, this, &TSovForm::nextTip);
  connect(ToolButton5, &QToolButton::clicked, this, &TSovForm::previousTip);
  connect(ToolButton4, &QToolButton::clicked, this, &TSovForm::closeKeepingChoice);

  // Has to come after the widgets are made, since it writes through their pointers.
  applyLanguage();
  // The setting, when the key opens without being made.
  klq::SettingsStore& store = ctx_.settings();
  // When the key or the value is missing, the box keeps its initial unchecked state.
  if (store.openKey(klq::SettingsKey::Settings, false))
    if (auto showAtStart = store.findBool(klq::Setting::ShowAdvicesAtStart))
      CheckBox1->setChecked(*showAtStart);
}

void TSovForm::applyLanguage() {
  const klq::LanguageFile& language = ctx_.language();
  setWindowTitle(shown(ctx_, language.text("AdvForm", "Caption")));
  ToolButton3->setText(shown(ctx_, language.text("AdvForm", "Button1")));
  ToolButton5->setText(shown(ctx_, language.text("AdvForm", "Button2")));
  ToolButton4->setText(shown(ctx_, language.text("AdvForm", "Button3")));
  CheckBox1->setText(shown(ctx_, language.text("AdvForm", "CheckBox1")));
}

QString TSovForm::tipText() const { return Label1->text(); }

void TSovForm::showAdvice() {
  // The file as it is now: the tips may have been edited since the language was applied.
  const klq::LanguageFile file(ctx_.language().path());
  tips_.resetAtRandom(file.advices());
  // Without tips the label is left as it is and only the steps are turned off.
  if (tips_.empty()) {
    ToolButton3->setEnabled(false);
    ToolButton5->setEnabled(false);
  } else {
    showCurrent();
  }
  if (owner_) {
    // Centres on the owner's frame, title bar included: for a frame at (100, 100) of 1000 by 800,
    // this 450 by 250 window gets its corner near (375, 375).
    QRect place = rect();
    place.moveCenter(owner_->frameGeometry().center());
    move(place.topLeft());
  }
  show();
  // show() does nothing for a window that is already visible, so it is also raised and activated.
  raise();
  activateWindow();
}

// Must follow any change of the position in tips_, or the buttons would offer a step that the list
// refuses.
void TSovForm::showCurrent() {
  Label1->setText(shown(ctx_, tips_.current()));
  ToolButton3->setEnabled(tips_.canNext());
  ToolButton5->setEnabled(tips_.canPrevious());
}

void TSovForm::nextTip() {
  tips_.next();
  showCurrent();
}

void TSovForm::previousTip() {
  tips_.previous();
  showCurrent();
}

void TSovForm::closeKeepingChoice() {
  klq::SettingsStore& store = ctx_.settings();
  // The choice is stored only when the key already exists; the window closes either way.
  if (store.openKey(klq::SettingsKey::Settings, false))
    store.setBool(klq::Setting::ShowAdvicesAtStart, CheckBox1->isChecked());
  close();
}

void TSovForm::keyPressEvent(QKeyEvent* event) {
  // A plain QWidget does not close on Escape. Other keys go on to the base class.
  if (event->key() == Qt::Key_Escape) {
    closeKeepingChoice();
    return;
  }
  QWidget::keyPressEvent(event);
}

namespace klq::ui {

AdviceFeature::AdviceFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}
AdviceFeature::~AdviceFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::ToolButtonRow kRowButtons[] = {
    {17, klq::app::cmd::AdviceWindow.name, klq::app::cmd::AdviceWindow, "dialog-information", klq::app::ToolPicture::Advice, false},
};
// clang-format on
}  // namespace

klq::app::CommandRows AdviceFeature::commandRows() const { return {{}, kRowButtons, {}}; }

// The handlers capture this, so the feature must outlive their use by the command table. The start
// command goes straight to show(), without the file test of the button.
void AdviceFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::AdviceWindow, [this] { showFromButton(); });
  commands.on(klq::app::cmd::AdviceAtStart, [this] { show(); });
}

void AdviceFeature::showFromButton() {
  if (ctx_.language().fileExists())
    show();
  else
    ctx_.commands().setEnabled(klq::app::cmd::AdviceWindow, false);
}

void AdviceFeature::show() {
  if (!window_) window_ = std::make_unique<TSovForm>(ctx_, ctx_.mainWindow());
  window_->showAdvice();
}

// A window not made yet takes its texts in its constructor. An open one is closed first, without
// storing the checkbox, because its tip is still in the former language; the next showAdvice()
// reads the new file.
void AdviceFeature::applyLanguage() {
  if (!window_) return;
  window_->close();
  window_->applyLanguage();
}

}  // namespace klq::ui
