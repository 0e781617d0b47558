/*
 * Builds the database, the checker and the server in the constructor, then lets tests talk to that
 * server through one path: request, notify, initialize and open make JSON-RPC messages, and send
 * hands their text to LspServer::handle. The server's callback adds what comes back to `out`,
 * where request and lastDiagnostics search from the newest message back. Tests call initialize
 * before open, since the server drops documents sent earlier.
 */
#pragma once
// An in-process session with the language server over the check fixture's database:
// requests go in as JSON, every message out is kept in order.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "check/CheckFixture.h"
#include "check/SyntaxChecker.h"
#include "editor/CodePage.h"
#include "lsp/LspServer.h"
#include "support/FixtureProgram.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

namespace klq::test {

class LspSession {
 public:
  using json = nlohmann::json;

  LspSession() {
    writeCheckDatabase(program_);
    syntax::LoadSink quiet;
    syntax::SyntaxLoader(db_, program_.dir(), quiet).loadSyntax(true, false);
    checker_ = std::make_unique<check::SyntaxChecker>(db_, check::SyntaxChecker::listFilesOf(db_, program_.dir()));
    lsp::LspKnowledge k;
    k.checker = checker_.get();
    k.page = &CodePage::standard();
    k.db = &db_;
    k.listLines = check::SyntaxChecker::listFilesOf(db_, program_.dir());
    // The part after the tab turns up as the completion label, so the expected lists in the
    // features test must change along with it.
    k.insertList = {{"XJQE", "XJQE\tBegining of the scrypt"}, {"!!VR:S;", "!!VR\tVariables"}};
    // The callback holds `this`, so the session must stay at one address as long as the server
    // lives.
    server_ = std::make_unique<lsp::LspServer>(k, [this](const std::string& body) { out.push_back(json::parse(body)); });
  }

  void send(const json& message) { server_->handle(message.dump()); }
  // Sends a request and returns its answer (the last message out with its id).
  json request(const std::string& method, const json& params, int id = 7) {
    send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    // Newest first, so the default id 7 can be used again and again. The answer must be in `out`
    // by the time send returns; null means that no message has the id.
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (it->contains("id") && (*it)["id"] == id) return *it;
    return nullptr;
  }
  void notify(const std::string& method, const json& params) {
    send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }
  json initialize(const json& encodings = json::array()) {
    json r = request("initialize", {{"capabilities", {{"general", {{"positionEncodings", encodings}}}}}}, 1);
    notify("initialized", json::object());
    return r;
  }
  void open(const std::string& text, const std::string& uri = "file:///a.klq") {
    notify("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"languageId", "klq"}, {"version", 1}, {"text", text}}}});
  }
  // The diagnostics of the last publication.
  json lastDiagnostics() const {
    // Answers have no "method" and are passed over. The result is null if nothing was published,
    // and empty() is true for null too.
    for (auto it = out.rbegin(); it != out.rend(); ++it)
      if (it->value("method", "") == "textDocument/publishDiagnostics") return (*it)["params"]["diagnostics"];
    return nullptr;
  }
  static json at(long line, long character) { return {{"line", line}, {"character", character}}; }
  static json range(long l1, long c1, long l2, long c2) { return {{"start", at(l1, c1)}, {"end", at(l2, c2)}}; }

  lsp::LspServer& server() { return *server_; }
  const std::string& programDir() const { return program_.dir(); }
  std::vector<json> out;

 private:
  // Destroyed from the last up: the server goes before the checker and the database whose pointers
  // it was given.
  FixtureProgram program_;
  syntax::ReferenceDatabase db_;
  std::unique_ptr<check::SyntaxChecker> checker_;
  std::unique_ptr<lsp::LspServer> server_;
};

}  // namespace klq::test
