#pragma once
// The text resources manager (Tools menu, F7): a modal window made for one showing.
#include "host/ui/Feature.h"

namespace klq::ui {

class TextResourcesFeature : public klq::app::Feature {
 public:
  explicit TextResourcesFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}
  void attach(klq::app::CommandTable& commands) override;
  klq::app::CommandRows commandRows() const override;

 private:
  klq::app::AppContext& ctx_;
};

}  // namespace klq::ui
