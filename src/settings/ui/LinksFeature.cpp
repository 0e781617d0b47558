/*
 * Puts the web and mail links into the help menu and opens them on request. The constructor makes
 * one action per entry of webLinks() and keeps them in items_ in table order; attach() later pairs
 * both by index and hooks up commands and clicks. Either way ends in openLink(), which looks up
 * the address in the settings and hands it to the desktop or tells the user what is wrong.
 */
#include "settings/ui/LinksFeature.h"
#include "platform/ui/QtText.h"

#include <QAction>
#include <QMenu>
#include <QUrl>
#include <QWidget>

#include <optional>

#include "host/ui/CommandTable.h"
#include "platform/ui/Dialogs.h"
#include "settings/SettingsStore.h"
#include "settings/WebLinks.h"
#include "settings/ui/DesktopOpen.h"

namespace klq::ui {

namespace cmd = klq::app::cmd;

namespace {

// The link commands by control name.
std::optional<cmd::Id> linkCommand(const std::string& name) {
  for (cmd::Id id : {cmd::TeamSite, cmd::ReferenceOnline, cmd::EditorHome, cmd::MailTeam,
                     cmd::MailAuthor, cmd::OtherLink1, cmd::OtherLink2, cmd::OtherLink3, cmd::OtherLink4, cmd::OtherLink5})
    if (name == id.name) return id;
  return std::nullopt;
}

// The object name of a link's menu item: its command, or one made from its caption.
QString linkObjectName(const klq::WebLink& link) {
  // An empty command string, not a null pointer, marks a link without a command. The arrow has to
  // go before the spaces, since its pattern contains one: "My Site ->" becomes "My Site", then
  // "MySite", and the name is "OtherLinkMySite".
  if (*link.command) return link.command;
  return "OtherLink" + textOf(link.caption).remove(" ->").remove(' ');
}

// The caption of a link without its " ->".
QString siteName(const klq::WebLink& link) {
  QString name = textOf(link.caption);
  if (name.endsWith(" ->")) name.chop(3);
  return name;
}

}  // namespace

LinksFeature::LinksFeature(klq::app::AppContext& ctx, QMenu* helpMenu) : ctx_(ctx) { addLinkItems(helpMenu); }

void LinksFeature::addLinkItems(QMenu* help) {
  if (!help) return;
  // The first existing entry, or null in an empty menu, where inserting before null appends.
  // Everything is inserted before it, so the links stand above the existing entries.
  QAction* before = help->actions().value(0);
  auto submenu = [&](const char* name, const QString& title) {
    auto* m = new QMenu(title, help);
    m->setObjectName(name);
    help->insertMenu(before, m);
    return m;
  };
  QMenu* sites = submenu("XJQinWWW2", "\"Oakrest 3\" in WWW");
  QMenu* other = nullptr;
  for (const klq::WebLink& link : klq::webLinks()) {
    QMenu* host = sites;
    if (link.menu == klq::WebLink::Menu::OtherLinks) {
      if (!other) other = submenu("Otherlinks1", "Other links");
      host = other;
    }
    auto* a = new QAction(textOf(link.caption), host);
    a->setObjectName(linkObjectName(link));
    items_.push_back(a);
    // The third site is the submenu's default item.
    if (std::string(link.command) == cmd::EditorHome.name) sites->setDefaultAction(a);
    // Top links stay above the "Other links" submenu even if they follow its entries in the table.
    // For top A, other B, top C the menu reads: sites, A, C, Other links.
    if (link.menu == klq::WebLink::Menu::Top)
      help->insertAction(other ? other->menuAction() : before, a);
    else
      host->addAction(a);
  }
}

void LinksFeature::attach(klq::app::CommandTable& commands) {
  // The window wires only the items it makes from the command rows: the link items fire
  // their commands themselves.
  const auto& links = klq::webLinks();
  for (std::size_t i = 0; i < links.size(); ++i) {
    // The handlers keep this pointer, so the table behind webLinks() must stay in place for as
    // long as they can run. The same holds for `commands`, which the click handler captures by
    // reference.
    const klq::WebLink* l = &links[i];
    const auto id = linkCommand(l->command);
    // items_ is empty when there was no help menu; the commands are registered all the same.
    QAction* action = i < items_.size() ? items_[i] : nullptr;
    if (id) {
      commands.on(*id, [this, l] { openLink(*l); });
      if (action) connect(action, &QAction::triggered, this, [&commands, id] { commands.run(*id); });
    } else if (action) {
      connect(action, &QAction::triggered, this, [this, l] { openLink(*l); });
    }
  }
}

void LinksFeature::openLink(const klq::WebLink& link) {
  const std::string address = klq::linkAddress(ctx_.settings(), link);
  if (address.empty()) {
    // A link need not have a settings value; the name in the message is then empty.
    const QString value = link.setting ? textOf(klq::settingInfo(*link.setting).name) : QString();
    klq::ui::message(ctx_.mainWindow(), formatText(ctx_, "ExternalTools", "NoAddress", {siteName(link), value}),
                     ctx_.caption(), MsgIcon::Information);
    return;
  }
  // mailtoUrl() delivers an encoded URL, so it is parsed strictly and taken as it is. A web
  // address is plain text from the user's settings, and tolerant parsing corrects slips such as a
  // space, which becomes %20.
  const QUrl url = link.mail ? QUrl::fromEncoded(QByteArray::fromStdString(klq::mailtoUrl(address, bytesOf(ctx_.caption()))),
                                                 QUrl::StrictMode)
                             : QUrl(textOf(address), QUrl::TolerantMode);
  if (!url.isValid())
    warnUser(ctx_, formatText(ctx_, "ExternalTools", "OpenFailed", {textOf(address)}));
  else
    openWithDesktop(ctx_, url, textOf(address));
}

}  // namespace klq::ui
