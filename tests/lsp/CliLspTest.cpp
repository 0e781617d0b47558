// `klq lsp` through a pipe: a scripted session, garbage on its input, and the exit codes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>
#include <vector>

#include "check/CheckFixture.h"
#include "lsp/MessageReader.h"
#include "support/FixtureProgram.h"
#include "support/RunKlq.h"

namespace {

using json = nlohmann::json;
using klq::test::runKlq;

// The length counts the bytes of the dumped body alone, and the empty line after it ends the
// header; an empty object gives a length of 2.
std::string framed(const json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Stops at the first result that is not a message, be it the end of the output or a bad header, so
// callers check what the list holds.
std::vector<json> messagesOf(const std::string& out) {
  klq::lsp::MessageReader reader;
  reader.feed(out);
  std::vector<json> messages;
  for (auto r = reader.next(); r == klq::lsp::MessageReader::Result::Message; r = reader.next())
    messages.push_back(json::parse(reader.body()));
  return messages;
}

class CliLsp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!klq::test::klqBuilt()) GTEST_SKIP() << "klq not built";
    klq::test::writeCheckDatabase(program_);
  }
  klq::test::KlqResult lsp(const std::string& input) {
    klq::test::KlqRunOptions o;
    o.input = input;
    return runKlq({"lsp", "--program-dir", program_.dir()}, o);
  }
  klq::test::FixtureProgram program_;
};

TEST_F(CliLsp, ScriptedSession) {
  // Five messages go in and three come out: the answer to 1, the diagnostics of the opened text,
  // the answer to 2. The notifications "initialized" and "exit" get no answer.
  std::string in = framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
  in += framed({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
  in += framed({{"jsonrpc", "2.0"},
                {"method", "textDocument/didOpen"},
                {"params", {{"textDocument", {{"uri", "file:///s.klq"}, {"languageId", "klq"}, {"version", 1}, {"text", "XJQE\n!!ZZ;\n"}}}}}});
  in += framed({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
  in += framed({{"jsonrpc", "2.0"}, {"method", "exit"}});
  const auto r = lsp(in);
  EXPECT_EQ(r.code, 0) << r.err;
  const auto m = messagesOf(r.out);
  ASSERT_EQ(m.size(), 3u) << r.out;
  EXPECT_EQ(m[0]["result"]["serverInfo"]["name"], "klq");
  EXPECT_EQ(m[1]["method"], "textDocument/publishDiagnostics");
  EXPECT_EQ(m[1]["params"]["diagnostics"][0]["message"], "unknown receiver \"!!ZZ\"");
  EXPECT_EQ(m[2]["id"], 2);
}

TEST_F(CliLsp, EndsWhenItsInputClosesAndFailsWithoutShutdown) {
  // Input that ends without a shutdown request gives the same code 1 as an "exit" sent before one.
  EXPECT_EQ(lsp("").code, 1);
  const auto r = lsp(framed({{"jsonrpc", "2.0"}, {"method", "exit"}}));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
}

TEST_F(CliLsp, SurvivesGarbageAndStillAnswers) {
  // The fixed seed makes the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(25);
  std::string in;
  for (int i = 0; i < 200; ++i) {
    std::string junk(random() % 300, '\0');
    for (char& c : junk) c = static_cast<char>(random() % 256);
    // Every third piece gets a well-formed header that announces 0 to 99 bytes, whatever the
    // junk's own length of 0 to 299, so a body may end inside its piece or run into the next.
    if (i % 3 == 0) junk = "Content-Length: " + std::to_string(random() % 100) + "\r\n\r\n" + junk;
    in += junk;
  }
  // Whatever the garbage left unfinished (a body of under 100 bytes, a header block),
  // this ends it, so that the messages after it are read from their start.
  in += std::string(200, 'x') + "\r\n\r\nContent-Length: 5\r\n\r\n{}{}{";
  in += framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
  in += framed({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
  in += framed({{"jsonrpc", "2.0"}, {"method", "exit"}});
  const auto r = lsp(in);
  EXPECT_EQ(r.code, 0) << r.err;
  bool shutdownAnswered = false;
  // Garbage may draw error answers of its own, so neither the count nor the place of the messages
  // is fixed; one without an id compares as null.
  for (const json& m : messagesOf(r.out)) shutdownAnswered |= m.value("id", json()) == 2 && m.contains("result");
  EXPECT_TRUE(shutdownAnswered);
}

TEST_F(CliLsp, RefusesArgumentsAndAMissingDatabase) {
  EXPECT_EQ(runKlq({"lsp", "extra"}).code, 2);
  // A directory without a database: the command stops with 2, as for wrong arguments, while a
  // session that ended without shutdown gives 1.
  klq::test::FixtureProgram empty;
  const auto r = runKlq({"lsp", "--program-dir", empty.dir()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot load the reference database"), std::string::npos);
}

}  // namespace
