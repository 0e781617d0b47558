// klq find [--match-case] [--whole-word] [--backward] [--range START END] TEXT FILE
//   every occurrence of TEXT in the script, one "start<TAB>end" line each (positions of
//   its first character and of the one after its last), in the order repeated searches
//   of the search dialog visit them; exit 1 with "Message7" when there is none.
// klq replace [--match-case] [--whole-word] [--range START END] [-o OUT] TEXT REPLACEMENT FILE
//   "Yes to all" over the range: writes the new text (every line followed by CR LF) to
//   OUT ("-": standard output) or over FILE, then prints "Message8" with the count
//   (on standard error when the text goes to standard output). FILE is not rewritten
//   when nothing was replaced.
//
// The file is read as the editor reads a script; TEXT and REPLACEMENT are UTF-8 and are
// turned into the code page of the setting "CodePage". --range START END is a
// selection: START the position of its first character, END the one after its last.
#include "cli/Command.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "search/SearchEngine.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>

namespace {

using klq::cli::Args;
using klq::cli::fail;

struct Common {
  klq::search::SearchOptions options;
  bool hasRange = false;
  int start = 1, end = 0;
  const klq::CodePage* page = nullptr;
};

// Takes the options both commands share; "" or the error.
std::string takeCommon(Args& args, Common& c, bool backward) {
  c.options.matchCase = klq::cli::takeFlag(args, "--match-case");
  c.options.wholeWord = klq::cli::takeFlag(args, "--whole-word");
  if (backward) c.options.backwards = klq::cli::takeFlag(args, "--backward");
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it != "--range") continue;
    if (args.end() - it < 3) return "--range needs START and END";
    if (!klq::parseInt32(*(it + 1), c.start) || !klq::parseInt32(*(it + 2), c.end) || c.start < 1 ||
        c.end < c.start)
      return "--range needs two positions from 1 with START <= END, not \"" + *(it + 1) + "\" \"" +
             *(it + 2) + "\"";
    c.hasRange = true;
    args.erase(it, it + 3);
    break;
  }
  klq::Registry registry;
  registry.setReadOnly();  // only read: no lock file, nothing moved
  klq::SettingsStore settings(registry, klq::cli::executableDir());
  c.page = &klq::CodePage::ofSettings(settings);
  return {};
}

// A one-line argument in the code page; "" or the error.
std::string toCodePage(const Common& c, const char* what, const std::string& utf8, std::string& out,
                       bool mayBeEmpty) {
  if (utf8.find_first_of("\r\n") != std::string::npos) return std::string(what) + " must be one line";
  if (utf8.empty() && !mayBeEmpty) return std::string(what) + " is empty";
  if (!c.page->fromUtf8(utf8, out))
    return std::string(what) + " \"" + utf8 + "\" holds a character that the code page " +
           c.page->name() + " cannot hold";
  return {};
}

// Whether every line already ends with CR LF (the usual script file): then the bytes
// are the editor's text as they are.
bool inEditorForm(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") return false;
  const char* end = bytes.data() + bytes.size();
  for (const char* p = klq::findLineBreak(bytes.data(), end); p < end; p = klq::findLineBreak(p + 2, end)) {
    if (p[0] != '\r' || p + 1 >= end || p[1] != '\n') return false;
  }
  return true;
}

bool readScript(const std::string& path, std::string& text, std::string& error) {
  // Room for the text in the editor's form (at most twice the file, every byte a line
  // feed), so that it is made in place; room never filled is never touched.
  struct stat st {};
  const size_t room = ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? size_t(st.st_size) : 0;
  auto bytes = klq::readScriptFile(path, &error, room);  // a binary or UTF-16 file is refused
  if (!bytes) {
    error = "cannot read \"" + path + "\": " + error;
    return false;
  }
  if (!inEditorForm(*bytes)) klq::toCrLfLinesInPlace(*bytes);
  text = std::move(*bytes);
  return true;
}

int runFind(const Args& given) {
  Args args = given;
  Common c;
  if (std::string e = takeCommon(args, c, true); !e.empty()) return fail(e);
  if (args.size() != 2)
    return fail("usage: klq find [--match-case] [--whole-word] [--backward] [--range START END] TEXT FILE");
  std::string pattern;
  if (std::string e = toCodePage(c, "TEXT", args[0], pattern, false); !e.empty()) return fail(e);
  std::string text, error;
  if (!readScript(args[1], text, error)) return fail(error);

  const klq::search::TextSearch search(pattern, c.options, *c.page);
  // The occurrences go out as they are found, in the order findAll gives them.
  int start = c.start, end = c.hasRange ? c.end : int(text.size()) + 1;
  std::string out;
  bool any = false;
  while (start < end) {
    const auto occ = search.find(text, start, end);
    if (!occ) break;
    any = true;
    out += std::to_string(occ->start) + "\t" + std::to_string(occ->end) + "\n";
    if (out.size() >= (size_t(1) << 16)) {
      std::cout << out;
      out.clear();
    }
    if (c.options.backwards)
      end = occ->start;
    else
      start = occ->end;
  }
  std::cout << out;
  std::cout.flush();
  if (!any) {
    std::cerr << klq::LanguageFile().message(klq::Message::Message7, {args[0]}) << "\n";
    return 1;
  }
  return std::cout ? 0 : fail("cannot write standard output");
}

int runReplace(const Args& given) {
  Args args = given;
  Common c;
  if (std::string e = takeCommon(args, c, false); !e.empty()) return fail(e);
  std::string outPath;
  // An empty name (an unset shell variable) is no name: it must not mean "over FILE".
  const bool outGiven = std::find(args.begin(), args.end(), "-o") != args.end();
  if (!klq::cli::takeOption(args, "-o", outPath)) return fail("-o needs a file name");
  if (outGiven && outPath.empty()) return fail("-o needs a file name, not an empty one");
  if (args.size() != 3)
    return fail(
        "usage: klq replace [--match-case] [--whole-word] [--range START END] [-o OUT] TEXT "
        "REPLACEMENT FILE");
  std::string pattern, replacement;
  if (std::string e = toCodePage(c, "TEXT", args[0], pattern, false); !e.empty()) return fail(e);
  if (std::string e = toCodePage(c, "REPLACEMENT", args[1], replacement, true); !e.empty()) return fail(e);
  const std::string& file = args[2];
  std::string text, error;
  if (!readScript(file, text, error)) return fail(error);

  const int end = c.hasRange ? c.end : int(text.size()) + 1;
  // The span of the result is the whole new text.
  auto result = klq::search::replaceAll(text, c.start, end, pattern, replacement, c.options, *c.page, true);
  const std::string& newText = result.count > 0 ? result.spanText : text;
  const std::string message =
      klq::LanguageFile().message(klq::Message::Message8, {std::int64_t(result.count)});
  if (outPath == "-") {
    std::cout.write(newText.data(), std::streamsize(newText.size()));
    std::cout.flush();
    if (!std::cout) return fail("cannot write standard output");
    std::cerr << message << "\n";
    return 0;
  }
  const std::string target = outPath.empty() ? file : outPath;
  if (result.count > 0 || !outPath.empty()) {
    if (!klq::writeFileAtomic(target, newText, &error))
      return fail("cannot write \"" + target + "\": " + error);
  }
  std::cout << message << "\n";
  return 0;
}

klq::cli::Registration findReg{
    "find", "[--match-case] [--whole-word] [--backward] [--range START END] TEXT FILE", &runFind};
klq::cli::Registration replaceReg{
    "replace", "[--match-case] [--whole-word] [--range START END] [-o OUT] TEXT REPLACEMENT FILE",
    &runReplace};

}  // namespace
