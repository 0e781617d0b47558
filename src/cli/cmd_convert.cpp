// klq convert FILE...: converts each file in place to the KLQ file form, with the header
// lines a save brings up to date, then prints the end-of-run message.
#include "cli/Command.h"
#include "converter/FileConverter.h"
#include "settings/InterfaceTexts.h"
#include "platform/Registry.h"

#include <clocale>
#include <ctime>
#include <iostream>

namespace {

std::string shortDateToday() {
  std::setlocale(LC_TIME, "");
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, "%x", &tm);
  return std::string(buf, n);
}

int runConvert(const klq::cli::Args& args) {
  if (args.empty()) return klq::cli::fail("usage: klq convert FILE...");
  klq::Registry registry;
  registry.setReadOnly();  // only read: no lock file, nothing moved
  klq::converter::HeaderValues values;
  values.writePoweredBy = [&registry] {
    return klq::converter::writePoweredBy(registry);
  };
  values.caption = klq::converter::mainCaption();
  values.today = shortDateToday();
  klq::converter::RunSummary summary;
  for (const auto& path : args) {
    auto r = klq::converter::convertFile(path, values);
    if (r.status == klq::converter::FileStatus::Unwritable)
      std::cerr << klq::formatTemplate(klq::defaultText("Messages", "Message5"), {path})
                << (r.reason.empty() ? "" : " (" + r.reason + ")") << "\n";
    summary.add(std::move(r));
  }
  std::cout << summary.message() << "\n";
  return summary.skipped() ? 1 : 0;
}

klq::cli::Registration reg{"convert", "FILE...", &runConvert};

}  // namespace
