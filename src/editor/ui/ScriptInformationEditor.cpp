/*
 * Builds a dialog of six one-line boxes, fills them from byte strings in the script's code page,
 * and turns the user's text back into such bytes. The constructor makes labels and boxes in one
 * fixed order, which values() relies on to name the box that failed. The owner calls setValues()
 * before exec(). Ok runs acceptEdits(), which closes the dialog only when values() can encode all
 * the boxes, and the owner then calls values() itself to fetch the result. The code page is held
 * by reference, so it must outlive the dialog.
 */
#include "editor/ui/ScriptInformationEditor.h"

#include "editor/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "settings/LanguageFile.h"

#include <QDialogButtonBox>
#include <QShortcut>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace klq::ui {

namespace {
constexpr int kHelpTopic = 8;
}  // namespace

TVersionForm::TVersionForm(QWidget* parent, const klq::LanguageFile& language, const klq::CodePage& page)
    : QDialog(parent), page_(page) {
  setObjectName(QStringLiteral("TVersionForm"));
  useDialogFrame(this);
  auto text = [&](const char* key) {
    return QString::fromStdString(page.toUtf8(language.text("VersionForm", key)));
  };
  setWindowTitle(text("Caption"));

  auto* form = new QFormLayout;
  // Each row pairs a language key, which also names the label, with the member that receives the
  // new box. `names` below must keep the same order: index 2 gives LabelDate, EditDate and
  // labels_[2].
  const std::pair<const char*, QLineEdit**> rows[] = {
      {"LabelName", &EditName},     {"LabelVersion", &EditVersion}, {"LabelDate", &EditDate},
      {"LabelAuthor", &EditAuthor}, {"LabelKLQVer", &EditKLQVer},   {"LabelLang", &EditLang}};
  const char* names[] = {"EditName", "EditVersion", "EditDate", "EditAuthor", "EditKLQVer", "EditLang"};
  for (int i = 0; i < 6; ++i) {
    *rows[i].second = new QLineEdit(this);
    (*rows[i].second)->setObjectName(QString::fromLatin1(names[i]));
    labels_[i] = new QLabel(text(rows[i].first), this);
    labels_[i]->setObjectName(QString::fromLatin1(rows[i].first));
    labels_[i]->setBuddy(*rows[i].second);
    form->addRow(labels_[i]);
    form->addRow(*rows[i].second);
  }

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  help->setObjectName(QStringLiteral("HelpButton"));
  ok->setDefault(true);  // Enter
  connect(ok, &QPushButton::clicked, this, &TVersionForm::acceptEdits);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // help_ stays empty until setHelpHandler() is called, and calling an empty std::function would
  // throw.
  connect(help, &QPushButton::clicked, this, [this] {
    if (help_) help_(kHelpTopic);
  });
  // F1 is the window's help key, as in every window with a Help button.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setFixedWidth(250);
  // Read after the layout is filled, so that the hint counts every row and the buttons.
  setFixedHeight(sizeHint().height());
}

void TVersionForm::setValues(const klq::VersionFormValues& v) {
  auto shown = [this](const std::string& bytes) { return QString::fromStdString(page_.toUtf8(bytes)); };
  EditName->setText(shown(v.name));
  EditVersion->setText(shown(v.version));
  EditDate->setText(shown(v.date));
  EditAuthor->setText(shown(v.author));
  EditKLQVer->setText(shown(v.klqVersion));
  EditLang->setText(shown(v.language));
}

bool TVersionForm::values(klq::VersionFormValues& out, QString* badBox) const {
  // Same order as the rows in the constructor, because labels_[i] has to be the label of box i.
  const std::pair<QLineEdit*, std::string*> boxes[] = {
      {EditName, &out.name},         {EditVersion, &out.version},  {EditDate, &out.date},
      {EditAuthor, &out.author},     {EditKLQVer, &out.klqVersion}, {EditLang, &out.language}};
  for (int i = 0; i < 6; ++i) {
    // The loop stops at the first box that fails, with the earlier boxes already stored in `out`,
    // so `out` is complete only after a true result.
    if (!page_.fromUtf8(boxes[i].first->text().toStdString(), *boxes[i].second)) {
      if (badBox) *badBox = labels_[i]->text();
      return false;
    }
  }
  return true;
}

void TVersionForm::acceptEdits() {
  klq::VersionFormValues v;
  QString bad;
  if (!values(v, &bad)) {
    message(this,
            QStringLiteral("\"%1\" holds a character that the code page %2 cannot hold.")
                .arg(bad, QString::fromLatin1(page_.name())),
            windowTitle(), MsgIcon::Warning);
    // Leaving without accept() keeps the dialog open with the typed text, so the user can correct
    // the named box.
    return;
  }
  accept();
}

}  // namespace klq::ui
