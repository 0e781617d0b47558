/*
 * Binds the settings command to the dialog and owns three of its pages. showDialog() gathers the
 * pages of the features the context lists and runs a modal dialog over them. The pages outlive
 * each dialog, so they must cope with being shown again.
 */
#include "settings/ui/SettingsFeature.h"

#include "host/ui/CommandTable.h"
#include "settings/ui/InterfacePage.h"
#include "settings/ui/OptionsPage.h"
#include "settings/ui/PathsPage.h"
#include "settings/ui/SettingsDialog.h"

namespace klq::ui {

SettingsFeature::SettingsFeature(klq::app::AppContext& ctx, BookmarksFeature* bookmarks)
    : ctx_(ctx),
      paths_(std::make_unique<PathsPage>(ctx)),
      options_(std::make_unique<OptionsPage>(ctx, bookmarks)),
      interface_(std::make_unique<InterfacePage>(ctx)) {}

// Defined here because unique_ptr needs the complete page types to delete them, and the header
// only declares them.
SettingsFeature::~SettingsFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Settings, 3, true, klq::app::cmd::Settings.name, nullptr, ""},
};
// clang-format on
}  // namespace

klq::app::CommandRows SettingsFeature::commandRows() const { return {kRowEntries, {}, {}}; }

void SettingsFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::Settings, [this] { showDialog(); });
}

// The pointers stay owned by this feature; their order becomes the order of the tabs.
std::vector<klq::app::SettingsPage*> SettingsFeature::settingsPages() {
  return {paths_.get(), options_.get(), interface_.get()};
}

void SettingsFeature::showDialog() {
  std::vector<klq::app::SettingsPage*> pages;
  for (klq::app::Feature* feature : ctx_.features())
    for (klq::app::SettingsPage* page : feature->settingsPages()) pages.push_back(page);
  TSettings_F dialog(ctx_, pages, ctx_.mainWindow());
  dialog.exec();
}

}  // namespace klq::ui
