/*
 * Drives the advice window through the main form: a test writes a language file with tips(), calls
 * start(), runs the AdviceWindow command and reads the window's controls. The tips come from the
 * file's [Advices] section, while the registry holds the file's path and the show-at-start flag.
 * That flag outlives a form, so one test starts a second form to see it take effect.
 */
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include "app/MainFormFixture.h"
#include "settings/SettingsStore.h"
#include "advice/ui/AdviceWindow.h"

namespace keys = klq::app::keys;

namespace klq::test {
namespace {

class AdviceWindow : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // Only the path is set here; tips() writes the file itself.
    registry().writeString(keys::settings(), "LangFile", programDir() + "/Languages/Tips.ini");
  }
  void tips(const std::string& advices) {
    // Button1 is the only caption in the file, so "Weiter" on a button proves that the file was
    // read, while "Close" has to come from elsewhere.
    program_.file("Languages/Tips.ini", "[AdvForm]\nButton1=Weiter\n[Advices]\n" + advices);
  }
  // Null until the command has opened the window. The helpers below dereference it, so they may be
  // called only after that.
  TSovForm* window() { return form_->context().feature<ui::AdviceFeature>()->window(); }
  QToolButton* button(const char* name) { return window()->findChild<QToolButton*>(name); }
  bool canNext() { return button("ToolButton3")->isEnabled(); }
  bool canPrevious() { return button("ToolButton5")->isEnabled(); }
};

TEST_F(AdviceWindow, StepsThroughTheTipsInFileOrderFromAnyStart) {
  // The keys are out of alphabetical order on purpose: sorted by key, the tips would read second,
  // third, first.
  tips("z=first\na=second\nm=third\n");
  start();
  form_->commands().run(app::cmd::AdviceWindow);
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_EQ(window()->windowTitle(), "Advice!");
  EXPECT_EQ(button("ToolButton3")->text(), "Weiter");
  EXPECT_EQ(button("ToolButton4")->text(), "Close");
  // Back to the first tip, whichever was drawn.
  while (canPrevious()) button("ToolButton5")->click();
  EXPECT_EQ(window()->tipText(), "first");
  EXPECT_TRUE(canNext());
  button("ToolButton3")->click();
  EXPECT_EQ(window()->tipText(), "second");
  EXPECT_TRUE(canNext() && canPrevious());
  button("ToolButton3")->click();
  EXPECT_EQ(window()->tipText(), "third");
  EXPECT_FALSE(canNext());
  EXPECT_TRUE(canPrevious());
}

TEST_F(AdviceWindow, OneTipOrNoneLeavesBothStepsDisabled) {
  tips("only=the one\n");
  start();
  form_->commands().run(app::cmd::AdviceWindow);
  EXPECT_EQ(window()->tipText(), "the one");
  EXPECT_FALSE(canNext() || canPrevious());

  // The file changes while the form runs, so the second command has to read it again.
  program_.file("Languages/Tips.ini", "[Information]\nLanguage=x\n");  // no "Advices"
  form_->commands().run(app::cmd::AdviceWindow);
  EXPECT_EQ(window()->tipText(), "the one");  // the text is not changed
  EXPECT_FALSE(canNext() || canPrevious());
}

TEST_F(AdviceWindow, ShowAtStartIsStoredByCloseAndEscOnly) {
  tips("1=tip\n");
  start();
  form_->commands().run(app::cmd::AdviceWindow);
  auto* box = window()->findChild<QCheckBox*>("CheckBox1");
  EXPECT_FALSE(box->isChecked());
  box->setChecked(true);
  window()->close();  // the frame's close box stores nothing
  EXPECT_FALSE(registry().valueExists(keys::settings(), "ShowAdvicesAtStart"));
  // The box is not ticked again: Esc stores true because the tick survived the close.
  form_->commands().run(app::cmd::AdviceWindow);
  QTest::keyClick(window(), Qt::Key_Escape);
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(registry().readBool(keys::settings(), "ShowAdvicesAtStart"), true);
  finish();

  start();
  EXPECT_TRUE(form_->startupSteps().contains("AdviceWindow"));
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->isVisible());
  EXPECT_TRUE(window()->findChild<QCheckBox*>("CheckBox1")->isChecked());
  // The earlier pointer belonged to the first form's window, so the box is looked up again.
  box = window()->findChild<QCheckBox*>("CheckBox1");
  box->setChecked(false);
  button("ToolButton4")->click();
  EXPECT_EQ(registry().readBool(keys::settings(), "ShowAdvicesAtStart"), false);
}

TEST_F(AdviceWindow, WithoutTheLanguageFileTheButtonIsDisabledAndNothingOpens) {
  tips("1=tip\n");
  start();
  // Removed after the start, so the button is still enabled and the command itself has to notice
  // the loss.
  std::filesystem::remove(programDir() + "/Languages/Tips.ini");
  // This is the main form's own ToolButton3, not the button of that name in the advice window.
  QToolButton* get = form_->findChild<QToolButton*>("ToolButton3");
  ASSERT_TRUE(get->isEnabled());
  form_->commands().run(app::cmd::AdviceWindow);
  EXPECT_EQ(window(), nullptr);
  EXPECT_FALSE(get->isEnabled());
}

}  // namespace
}  // namespace klq::test
