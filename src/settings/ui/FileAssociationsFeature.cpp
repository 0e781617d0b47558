#include "settings/ui/FileAssociationsFeature.h"

#include "settings/SettingsStore.h"

namespace klq::ui {

FileAssociationsFeature::FileAssociationsFeature(klq::app::AppContext& ctx) : ctx_(ctx) {
  // What the options said when the program started: the start itself changes nothing.
  for (const klq::FileTypeRecord& type : klq::fileTypeRecords())
    followed_.push_back(ctx_.settings().findBool(type.setting));
}

QString FileAssociationsFeature::programPath() const { return ctx_.programDir() + "/klq-se"; }

bool FileAssociationsFeature::registerAssociations() {
  return forEveryFileType(&klq::FileAssociations::registerType);
}

bool FileAssociationsFeature::unregisterAssociations() {
  return forEveryFileType(&klq::FileAssociations::unregisterType);
}

bool FileAssociationsFeature::forEveryFileType(
    bool (klq::FileAssociations::*change)(const klq::FileTypeRecord&, std::string*)) {
  klq::FileAssociations associations(programPath().toStdString());
  std::string error;
  for (const klq::FileTypeRecord& type : klq::fileTypeRecords()) {
    if (!(associations.*change)(type, &error)) {
      lastError_ = QString::fromStdString(error);
      return false;
    }
  }
  lastError_.clear();
  return true;
}

bool FileAssociationsFeature::followAssociationSettings() {
  klq::FileAssociations associations(programPath().toStdString());
  bool ok = true;
  std::string error;
  lastError_.clear();
  const auto& types = klq::fileTypeRecords();
  for (std::size_t i = 0; i < types.size(); ++i) {
    // Only a value the settings dialog changed counts: a start, or an Apply that leaves
    // the option as it was, does not take back a default the user gave another program.
    const auto wanted = ctx_.settings().findBool(types[i].setting);
    if (!wanted || (i < followed_.size() && followed_[i] == wanted)) continue;
    const bool done =
        *wanted ? associations.registerType(types[i], &error) : associations.unregisterType(types[i], &error);
    if (!done) {
      ok = false;
      lastError_ = QString::fromStdString(error);
      continue;  // tried again at the next Apply
    }
    if (i < followed_.size()) followed_[i] = wanted;
  }
  return ok;
}

}  // namespace klq::ui
