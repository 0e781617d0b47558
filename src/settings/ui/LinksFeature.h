#pragma once
// The web and mail links of the "?" menu: the team's and the author's pages and mail
// addresses (settings values) and the other links. A link without its address says
// which settings value to fill in.
#include <QObject>

#include <vector>

class QAction;
class QMenu;

#include "host/ui/Feature.h"

namespace klq {
struct WebLink;
}

namespace klq::ui {

class LinksFeature : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  // Adds the link items to the main window's "?" menu (their captions are fixed texts).
  // `helpMenu`: the main window's "?" menu (null: no items).
  LinksFeature(klq::app::AppContext& ctx, QMenu* helpMenu);

  void attach(klq::app::CommandTable& commands) override;

  void openLink(const klq::WebLink& link);

 private:
  void addLinkItems(QMenu* help);

  klq::app::AppContext& ctx_;
  // The link items, in the order of webLinks().
  std::vector<QAction*> items_;
};

}  // namespace klq::ui
