// The language server in process over the program folder's database, a 10 MB script open:
//   BM_ChangeToDiagnostics  one character typed, until its diagnostics are published
//   BM_Completion           completion after a receiver's ":" (its options, then the lists)
//   BM_Hover                hover over a command key
//   BM_SemanticTokens       the whole document's tokens
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "check/SyntaxChecker.h"
#include "editor/CodePage.h"
#include "lsp/LspServer.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

namespace {

struct Session {
  klq::syntax::ReferenceDatabase db;
  std::unique_ptr<klq::check::SyntaxChecker> checker;
  std::unique_ptr<klq::lsp::LspServer> server;
  std::size_t bytesOut = 0;
  long lines = 0;

  Session() {
    const std::string dir = KLQ_BIN_DIR;
    klq::syntax::LoadSink quiet;
    klq::syntax::SyntaxLoader(db, dir, quiet).loadSyntax(true, false);
    checker = std::make_unique<klq::check::SyntaxChecker>(db, klq::check::SyntaxChecker::listFilesOf(db, dir));
    klq::lsp::LspKnowledge k;
    k.checker = checker.get();
    k.page = &klq::CodePage::standard();
    k.db = &db;
    k.listLines = klq::check::SyntaxChecker::listFilesOf(db, dir);
    server = std::make_unique<klq::lsp::LspServer>(k, [this](const std::string& body) { bytesOut += body.size(); });
    server->handle(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    // 10 MB of commands, a few of them wrong, as JSON text.
    std::string text = "XJQE\\n";
    const char* const block =
        "!?FU1;\\n!!VR1:S5 +7; ** add\\n!!IF:M^Hello, \\\"world\\\"^;\\n!!VR$v$:S1;\\n!!QQ:S1;\\n"
        "!#DC;\\n!!FU2:P1/2/3;\\n** a remark line of some length to make it real\\n";
    while (text.size() < (10u << 20)) {
      text += block;
      lines += 8;
    }
    server->handle(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///b.klq","languageId":"klq","version":1,"text":")" +
                   text + "\"}}}");
  }
};

Session& session() {
  static Session s;
  return s;
}

void BM_ChangeToDiagnostics(benchmark::State& state) {
  Session& s = session();
  long version = 2;
  const long line = s.lines / 2;
  for (auto _ : state) {
    // Type a character in the middle, then take it out again: two changes, two publications.
    const std::string at = R"({"line":)" + std::to_string(line) + R"(,"character":3})";
    const std::string after = R"({"line":)" + std::to_string(line) + R"(,"character":4})";
    s.server->handle(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///b.klq","version":)" +
                     std::to_string(version++) + R"(},"contentChanges":[{"range":{"start":)" + at + R"(,"end":)" + at +
                     R"(},"text":"X"}]}})");
    s.server->handle(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///b.klq","version":)" +
                     std::to_string(version++) + R"(},"contentChanges":[{"range":{"start":)" + at + R"(,"end":)" + after +
                     R"(},"text":""}]}})");
  }
  state.SetItemsProcessed(2 * state.iterations());  // publications: half the time is one change
}
BENCHMARK(BM_ChangeToDiagnostics)->Unit(benchmark::kMillisecond);

void request(benchmark::State& state, const std::string& method, long line, long character) {
  Session& s = session();
  const std::string body = R"({"jsonrpc":"2.0","id":5,"method":")" + method +
                           R"(","params":{"textDocument":{"uri":"file:///b.klq"},"position":{"line":)" +
                           std::to_string(line) + R"(,"character":)" + std::to_string(character) + "}}}";
  s.server->handle(body);  // the first answer builds what later ones reuse
  for (auto _ : state) s.server->handle(body);
}

void BM_Completion(benchmark::State& state) { request(state, "textDocument/completion", session().lines / 2 + 2, 5); }
BENCHMARK(BM_Completion)->Unit(benchmark::kMillisecond);

void BM_Hover(benchmark::State& state) { request(state, "textDocument/hover", session().lines / 2 + 2, 2); }
BENCHMARK(BM_Hover)->Unit(benchmark::kMillisecond);

void BM_SemanticTokens(benchmark::State& state) {
  Session& s = session();
  const std::string body =
      R"({"jsonrpc":"2.0","id":6,"method":"textDocument/semanticTokens/full","params":{"textDocument":{"uri":"file:///b.klq"}}})";
  for (auto _ : state) s.server->handle(body);
}
BENCHMARK(BM_SemanticTokens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
