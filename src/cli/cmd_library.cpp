// klq library list DIR      the library files of a folder in list order: file name, shown name
// klq library show FILE     the title, decoded description and decoded script of an item
// klq library write FILE --title TITLE [--description-file F] [--script-file F]
//                           writes an item as the editor saves one
// Fields are tab-separated; CR, LF, tab and backslash inside a field are written as \r,
// \n, \t and \\. Values are the file's bytes in its code page.
#include "cli/Command.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "library/LibraryFile.h"
#include "library/LibraryList.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "settings/SettingsStore.h"
#include "textres/TextResources.h"

#include <iostream>

namespace {

using klq::cli::Args;
using klq::cli::fail;

std::string field(std::string_view text) { return klq::textres::escapeForListing(text); }

const char* const kUsage =
    "list DIR | show FILE | write FILE --title TITLE [--description-file F] [--script-file F]";

int usage() { return fail(std::string("usage: klq library ") + kUsage); }

int finish() {
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write standard output");
}

int runList(const Args& args) {
  if (args.size() != 1) return usage();
  if (!klq::isDirectory(args[0])) return fail("\"" + args[0] + "\" is not a folder");
  klq::library::LibraryList list;
  list.load(args[0]);
  std::string out;
  for (const auto& e : list.entries()) out += field(e.fileName) + '\t' + field(e.shownName) + '\n';
  std::cout << out;
  return finish();
}

// field(decodeMultiline(value)) written in blocks, so that a large item is never held
// decoded and escaped whole: the decoding turns each pair of backslashes, found from the
// left, into a line break, and the escaping is made character by character.
void writeDecodedField(std::string_view value) {
  constexpr size_t kBlock = size_t(1) << 16;
  auto plain = [](std::string_view text) {
    for (size_t at = 0; at < text.size(); at += kBlock) std::cout << field(text.substr(at, kBlock));
  };
  const std::string lineBreak = field("\r\n");
  for (size_t at = 0; at < value.size();) {
    const size_t pair = value.find("\\\\", at);
    if (pair == std::string_view::npos) {
      plain(value.substr(at));
      break;
    }
    plain(value.substr(at, pair - at));
    std::cout << lineBreak;
    at = pair + 2;
  }
}

int runShow(const Args& args) {
  if (args.size() != 1) return usage();
  std::string error;
  const auto item = klq::library::readLibraryFile(args[0], &error);
  if (!item) return fail("cannot read \"" + args[0] + "\": " + error);
  std::cout << "Title\t" << field(item->title) << "\n";
  std::cout << "Description\t";
  writeDecodedField(item->description);
  std::cout << "\nScript\t";
  writeDecodedField(item->script);
  std::cout << "\n";
  return finish();
}

// A text file as the editor reads a script: its lines joined by line breaks, no final
// break.
bool readEditorText(const std::string& path, std::string& text, std::string& error) {
  auto bytes = klq::readScriptFile(path, &error);  // a binary or UTF-16 file is refused
  if (!bytes) {
    error = "cannot read \"" + path + "\": " + error;
    return false;
  }
  // Made in the file's own bytes, so that a large file is not held twice: a lone CR
  // becomes a LF (the item's encoding makes the same of LF and CR LF) and the break
  // after the last line goes.
  text = std::move(*bytes);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

int runWrite(const Args& given) {
  Args args = given;
  std::string title, descriptionFile, scriptFile;
  bool hasTitle = false;
  for (auto it = args.begin(); it != args.end(); ++it)
    if (*it == "--title") hasTitle = true;
  if (!klq::cli::takeOption(args, "--title", title) ||
      !klq::cli::takeOption(args, "--description-file", descriptionFile) ||
      !klq::cli::takeOption(args, "--script-file", scriptFile) || !hasTitle || args.size() != 1)
    return usage();
  const std::string& path = args[0];

  // The title comes in UTF-8; the file holds the code page of the editor's settings.
  klq::Registry registry;
  registry.setReadOnly();  // only read: no lock file, nothing moved
  klq::SettingsStore settings(registry, klq::cli::executableDir());
  const klq::CodePage& page = klq::CodePage::ofSettings(settings);
  std::string titleBytes;
  size_t bad = 0;
  if (!page.fromUtf8(title, titleBytes, &bad))
    return fail("the title holds a character at byte " + std::to_string(bad + 1) +
                " that the code page " + page.name() + " cannot store; nothing was written");

  std::string description, script, error;
  if (!descriptionFile.empty() && !readEditorText(descriptionFile, description, error)) return fail(error);
  if (!scriptFile.empty() && !readEditorText(scriptFile, script, error)) return fail(error);
  if (!klq::library::writeLibraryFile(path, titleBytes, description, script, &error))
    return fail("cannot write \"" + path + "\": " + error);
  return 0;
}

int runLibrary(const Args& given) {
  if (given.empty()) return usage();
  const std::string sub = given[0];
  const Args args(given.begin() + 1, given.end());
  if (sub == "list") return runList(args);
  if (sub == "show") return runShow(args);
  if (sub == "write") return runWrite(args);
  return usage();
}

klq::cli::Registration reg{"library", kUsage, &runLibrary};

}  // namespace
