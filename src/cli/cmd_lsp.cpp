// klq lsp [--program-dir DIR]: the language server on standard input and output, over the
// reference database of DIR and the code page of the settings. It ends at "exit" (status
// 0 after "shutdown", 1 without) or when its input closes.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "check/SyntaxChecker.h"
#include "cli/Command.h"
#include "editor/CodePage.h"
#include "editor/FastInsertList.h"
#include "editor/InsertListFile.h"
#include "lsp/LspServer.h"
#include "lsp/MessageReader.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "syntax/SyntaxLoader.h"

namespace {

bool writeAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

int runLsp(const klq::cli::Args& in) {
  klq::cli::Args args = in;
  const std::string dir = klq::cli::programDir(args);
  if (!args.empty()) return klq::cli::fail("usage: klq lsp [--program-dir DIR]");

  klq::syntax::ReferenceDatabase db;
  klq::syntax::LoadSink quiet;
  klq::syntax::SyntaxLoader loader(db, dir, quiet);
  if (!loader.loadSyntax(true, false))
    return klq::cli::fail(klq::cli::databaseLoadFailure(dir, loader.configError()));
  const klq::check::SyntaxChecker checker(db, klq::check::SyntaxChecker::listFilesOf(db, dir));
  klq::Registry registry;
  registry.setReadOnly();  // only read: no lock file, nothing moved
  klq::SettingsStore settings(registry, dir);

  klq::lsp::LspKnowledge knowledge;
  knowledge.checker = &checker;
  knowledge.page = &klq::CodePage::ofSettings(settings);
  knowledge.db = &db;
  knowledge.listLines = klq::check::SyntaxChecker::listFilesOf(db, dir);
  knowledge.insertList = klq::buildFastInsertList(db.beginWord, db.value("InsListIns"), db.value("InsListCap"),
                                                  klq::readInsertListFile(klq::resolveCase(dir + "/InsList.INI")));

  // A client that goes away mid-answer ends the server, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  bool outputBroken = false;
  klq::lsp::LspServer server(knowledge, [&](const std::string& body) {
    if (!outputBroken && !writeAll(STDOUT_FILENO, klq::lsp::frame(body))) outputBroken = true;
  });
  klq::lsp::MessageReader reader;
  std::string chunk(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
    for (;;) {
      const auto r = reader.next();
      if (r == klq::lsp::MessageReader::Result::None) break;
      if (r == klq::lsp::MessageReader::Result::Message) server.handle(reader.body());
      else server.malformed(reader.error());
      if (server.exited()) return server.exitCode();
    }
    if (outputBroken) return 1;
  }
  return server.exitCode();
}

klq::cli::Registration reg{"lsp", "[--program-dir DIR]", &runLsp};

}  // namespace
