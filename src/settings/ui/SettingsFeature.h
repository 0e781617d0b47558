#pragma once
// The settings feature: "Common settings..." opens the settings dialog, made of the
// pages every feature supplies; this feature supplies the paths, options (with the
// insert list editor) and interface pages.
#include <memory>
#include <vector>

#include "host/ui/Feature.h"

namespace klq::ui {

class BookmarksFeature;
class InterfacePage;
class OptionsPage;
class PathsPage;

class SettingsFeature : public klq::app::Feature {
 public:
  // `bookmarks`: the open bookmarks the options page may clear (may be null).
  SettingsFeature(klq::app::AppContext& ctx, BookmarksFeature* bookmarks);
  ~SettingsFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  std::vector<klq::app::SettingsPage*> settingsPages() override;

  // Opens the dialog modally for one showing.
  void showDialog();

  PathsPage& pathsPage() { return *paths_; }
  OptionsPage& optionsPage() { return *options_; }
  InterfacePage& interfacePage() { return *interface_; }

 private:
  klq::app::AppContext& ctx_;
  std::unique_ptr<PathsPage> paths_;
  std::unique_ptr<OptionsPage> options_;
  std::unique_ptr<InterfacePage> interface_;
};

}  // namespace klq::ui
