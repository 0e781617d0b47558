// Name=Value parsing and the full reference database load on a fuzzed configuration.
// The input is split at the first "\n--\n": the part before it is SYNTAX/KLQ.CFG, the
// part after it is SYNTAX/L.TXT, which the configuration can name as any of its files.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "platform/Text.h"
#include "syntax/Description.h"
#include "syntax/SyntaxLoader.h"
#include "syntax/SyntaxSearch.h"

namespace {

char gScratch[] = "/tmp/klq-fuzz-config-XXXXXX";

void removeScratch() {
  std::error_code ec;
  std::filesystem::remove_all(gScratch, ec);
}

// A private folder made once per run and removed at exit.
const std::string& scratch() {
  static const std::string dir = [] {
    if (!::mkdtemp(gScratch)) std::abort();
    ::mkdir((std::string(gScratch) + "/SYNTAX").c_str(), 0700);
    std::atexit(removeScratch);
    return std::string(gScratch);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace klq::syntax;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string cfg = input, list;
  size_t cut = input.find("\n--\n");
  if (cut != std::string::npos) {
    cfg = input.substr(0, cut);
    list = input.substr(cut + 4);
  }
  const std::string& dir = scratch();
  // Plain writes: the atomic replacement flushes to disk, far too slow per input.
  std::ofstream(dir + "/SYNTAX/KLQ.CFG", std::ios::binary | std::ios::trunc) << cfg;
  std::ofstream(dir + "/SYNTAX/L.TXT", std::ios::binary | std::ios::trunc) << list;

  NameValueList nv(klq::splitLines(cfg));
  nv.value("Version");
  nv.set("Trigger0", "x");
  nv.sort();
  nv.set("Version", "");

  ReferenceDatabase db;
  LoadSink sink;
  SyntaxLoader loader(db, dir, sink);
  loader.loadSyntax(true, false);
  loader.loadSyntax(false, true);
  DescriptionOptions options;
  options.formatLinking = true;
  composeDescription(db, "Trigger0", options);
  syntaxSearch(db, "!");
  return 0;
}
