// klq textres FILE: lists the texts between carets inside the instructions of a script.
#include "cli/Command.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/InterfaceTexts.h"
#include "textres/TextResources.h"

#include <iostream>

namespace {

int runTextres(const klq::cli::Args& args) {
  if (args.size() != 1) return klq::cli::fail("usage: klq textres FILE");
  std::string error;
  auto text = klq::cli::readScriptInput(args[0], error);
  if (!text) return klq::cli::fail(error);
  // The editor's view of the file (its lines, each followed by CR LF), made in place.
  klq::toCrLfLinesInPlace(*text);
  auto result = klq::textres::scan(*text);
  std::string out;
  std::size_t number = 0;
  for (const auto& e : result.entries) {
    out += std::to_string(++number);
    out += '\t';
    out += std::to_string(e.start);
    out += '\t';
    out += std::to_string(e.end);
    out += '\t';
    out += klq::textres::escapeForListing(e.text);
    out += '\n';
  }
  std::cout << out;
  if (result.unpaired) {
    std::cout.flush();
    std::cerr << klq::defaultMessageTemplate(klq::Message::Message9) << "\n";
    return 1;
  }
  return 0;
}

klq::cli::Registration reg{"textres", "FILE", &runTextres};

}  // namespace
