#pragma once
// The KLQ file converter (Tools menu, F8): a modal window made for one showing.
#include "host/ui/Feature.h"

namespace klq::ui {

class FileConverterFeature : public klq::app::Feature {
 public:
  explicit FileConverterFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}
  void attach(klq::app::CommandTable& commands) override;
  klq::app::CommandRows commandRows() const override;

 private:
  klq::app::AppContext& ctx_;
};

}  // namespace klq::ui
