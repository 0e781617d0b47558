// klq syntax-log / lookup / describe / search: the reference database engine from the
// command line.
#include <iostream>

#include "cli/Command.h"
#include "platform/Text.h"
#include "syntax/Description.h"
#include "syntax/SyntaxLoader.h"
#include "syntax/SyntaxSearch.h"

namespace klq::cli {
namespace {

class CollectingSink : public syntax::LoadSink {
 public:
  std::vector<std::string> log;
  void logLine(const std::string& line) override { log.push_back(line); }
  void errorBox(const std::string& text) override { std::cerr << text << "\n"; }
};

std::string crlfToLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t crlf = text.find("\r\n", at);
    if (crlf == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, crlf - at));
    at = crlf + 1;  // the LF stays
  }
  return out;
}

// Loads the database for a command that answers from it: false, with the load's error
// on standard error, when the configuration file cannot be read.
// The parts of the database a command keeps: a lookup answers from the configuration
// (list files are only counted), a search needs the descriptions too, a description its
// links as well. Nothing else is read.
constexpr syntax::LoadParts kForLookup{
    .descriptions = false, .links = false, .listLines = false, .countUnkept = false};
constexpr syntax::LoadParts kForSearch{
    .descriptions = true, .links = false, .listLines = false, .countUnkept = false};
constexpr syntax::LoadParts kForDescribe{.descriptions = true, .links = true, .listLines = false};

bool loadForAnswers(syntax::ReferenceDatabase& db, const std::string& dir, syntax::LoadParts parts) {
  CollectingSink sink;
  syntax::SyntaxLoader loader(db, dir, sink);
  loader.setParts(parts);
  if (loader.loadSyntax(true, false)) return true;
  std::cerr << "klq: " << databaseLoadFailure(loader.programDir(), loader.configError()) << "\n";
  return false;
}

// Takes the one positional argument; false when there is not exactly one.
bool takeSingle(Args& args, std::string& value) {
  for (const auto& a : args)
    if (a.rfind("--", 0) == 0) return false;
  if (args.size() != 1) return false;
  value = args[0];
  return true;
}

int runSyntaxLog(const Args& in) {
  Args args = in;
  bool fast = takeFlag(args, "--fast");
  std::string dir = programDir(args);
  if (!args.empty()) return fail("usage: klq syntax-log [--fast] [--program-dir DIR]");
  syntax::ReferenceDatabase db;
  CollectingSink sink;
  syntax::SyntaxLoader loader(db, dir, sink);
  loader.setParts({.descriptions = false, .links = false, .listLines = false});  // the log counts them
  loader.loadSyntax(true, fast);
  for (const auto& line : sink.log) std::cout << line << "\n";
  return 0;
}

int runLookup(const Args& in) {
  Args args = in;
  std::string dir = programDir(args), key;
  if (!takeSingle(args, key)) return fail("usage: klq lookup KEY [--program-dir DIR]");
  syntax::ReferenceDatabase db;
  if (!loadForAnswers(db, dir, kForLookup)) return 1;
  std::cout << db.value(key) << "\n";
  return 0;
}

int runDescribe(const Args& in) {
  Args args = in;
  std::string dir = programDir(args), key;
  if (!takeSingle(args, key)) return fail("usage: klq describe KEY [--program-dir DIR]");
  syntax::ReferenceDatabase db;
  if (!loadForAnswers(db, dir, kForDescribe)) return 1;
  syntax::DescriptionOptions options;
  options.withPictures = true;
  options.illustrating = true;
  options.formatLinking = true;
  syntax::Description d = syntax::composeDescription(db, key, options);
  std::cout << crlfToLf(unescape(d.text)) << "\n";
  for (const auto& e : d.imageEntries) std::cout << "image: " << e << "\n";
  for (const auto& f : d.formatLinks) std::cout << "format-link: " << f.caption << "\n";
  if (d.formatLinksLeftOut > 0)
    std::cout << "format-link: " << syntax::formatLinksCutNote(d.formatLinksLeftOut) << "\n";
  return 0;
}

int runSearch(const Args& in) {
  Args args = in;
  std::string dir = programDir(args), text;
  if (!takeSingle(args, text)) return fail("usage: klq search TEXT [--program-dir DIR]");
  syntax::ReferenceDatabase db;
  if (!loadForAnswers(db, dir, kForSearch)) return 1;
  if (text.empty()) return 0;
  // Each result goes out as it is found: the output may be far larger than memory.
  std::cout << crlfToLf(syntax::searchHeader(text)) << "\n";
  const syntax::SearchResult r = syntax::streamSyntaxSearch(
      db, text, [] { return static_cast<bool>(std::cout); },
      [](std::string_view piece) { std::cout << crlfToLf(piece) << "\n"; });
  std::cout << syntax::searchFooter(r.stopped) << "\n";
  return 0;
}

Registration regLog{"syntax-log", "[--fast] [--program-dir DIR]", &runSyntaxLog};
Registration regLookup{"lookup", "KEY [--program-dir DIR]", &runLookup};
Registration regDescribe{"describe", "KEY [--program-dir DIR]", &runDescribe};
Registration regSearch{"search", "TEXT [--program-dir DIR]", &runSearch};

}  // namespace
}  // namespace klq::cli
