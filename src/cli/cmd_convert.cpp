// klq convert FILE...: converts each file in place to the KLQ file form, with the header
// lines a save brings up to date, then prints the end-of-run message.
#include "cli/Command.h"
#include "converter/FileConverter.h"
#include "settings/LanguageFile.h"
#include "settings/MainCaption.h"
#include "platform/Registry.h"

#include <iostream>

namespace {

int runConvert(const klq::cli::Args& args) {
  if (args.empty()) return klq::cli::fail("usage: klq convert FILE...");
  klq::Registry registry;
  registry.setReadOnly();  // only read: no lock file, nothing moved
  const klq::converter::HeaderValues values =
      klq::converter::headerValues(registry, klq::mainCaption());
  klq::converter::RunSummary summary;
  for (const auto& path : args) {
    auto r = klq::converter::convertFile(path, values);
    if (r.status == klq::converter::FileStatus::Unwritable)
      std::cerr << klq::LanguageFile().message(klq::Message::Message5, {path})
                << (r.reason.empty() ? "" : " (" + r.reason + ")") << "\n";
    summary.add(std::move(r));
  }
  std::cout << summary.message() << "\n";
  return summary.skipped() ? 1 : 0;
}

klq::cli::Registration reg{"convert", "FILE...", &runConvert};

}  // namespace
