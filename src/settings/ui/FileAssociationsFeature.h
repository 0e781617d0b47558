#pragma once
// The file associations of the *.KLQ and *.KLQL types: the settings dialog's Apply
// registers or removes each type by its option ("AssKLQ", "AssKLQL").
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "host/ui/Feature.h"
#include "settings/FileAssociations.h"

namespace klq::ui {

class FileAssociationsFeature : public klq::app::Feature {
 public:
  explicit FileAssociationsFeature(klq::app::AppContext& ctx);

  void attach(klq::app::CommandTable&) override {}
  // The associations follow "AssKLQ" and "AssKLQL" when those values changed since the
  // start or the last change followed.
  void applySettings() override { followAssociationSettings(); }

  // Registers (or removes) both file types; false when a file could not be written,
  // with the reason in lastError().
  bool registerAssociations();
  bool unregisterAssociations();
  bool followAssociationSettings();
  QString lastError() const { return lastError_; }
  // The editor's executable, which the desktop entry starts.
  QString programPath() const;

 private:
  // Registers or removes each file type by `change`; false, with lastError(), at the
  // first that fails.
  bool forEveryFileType(bool (klq::FileAssociations::*change)(const klq::FileTypeRecord&, std::string*));

  klq::app::AppContext& ctx_;
  QString lastError_;
  // Per file type, the option's value the associations last followed.
  std::vector<std::optional<bool>> followed_;
};

}  // namespace klq::ui
