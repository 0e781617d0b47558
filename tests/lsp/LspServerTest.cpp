// The server in process: its lifecycle and error codes, documents and the diagnostics
// published after each open and change.
#include <gtest/gtest.h>

#include "LspSession.h"

namespace {

using json = nlohmann::json;
using klq::test::LspSession;

TEST(LspServer, AnswersRequestsOnlyAfterInitialize) {
  LspSession s;
  // -32002 is the protocol's code for a server that is not initialized yet.
  EXPECT_EQ(s.request("textDocument/hover", json::object(), 1)["error"]["code"], -32002);
  s.notify("textDocument/didOpen", json::object());  // dropped, no answer
  // The error above is the one message so far: a notification has no id to answer, so it is
  // dropped without a word.
  EXPECT_EQ(s.out.size(), 1u);
  const json init = s.initialize();
  EXPECT_EQ(init["result"]["serverInfo"]["name"], "klq");
  EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"]["change"], 2);
  EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], "utf-16");
  EXPECT_EQ(s.request("initialize", json::object(), 2)["error"]["code"], -32600);
  EXPECT_EQ(s.request("no/such", json::object(), 3)["error"]["code"], -32601);
  // Unknown notifications leave the count of messages as it was, where an unknown request just got
  // -32601.
  const std::size_t before = s.out.size();
  s.notify("no/such", json::object());
  s.notify("$/cancelRequest", {{"id", 3}});
  EXPECT_EQ(s.out.size(), before);
  EXPECT_FALSE(s.server().exited());
  EXPECT_EQ(s.request("shutdown", nullptr, 4)["result"], nullptr);
  // After shutdown requests are refused, but "exit" still works and gives 0, since shutdown came
  // first.
  EXPECT_EQ(s.request("textDocument/hover", json::object(), 5)["error"]["code"], -32600);
  s.notify("exit", nullptr);
  EXPECT_TRUE(s.server().exited());
  EXPECT_EQ(s.server().exitCode(), 0);
}

TEST(LspServer, ExitWithoutShutdownFails) {
  LspSession s;
  s.initialize();
  s.notify("exit", nullptr);
  EXPECT_TRUE(s.server().exited());
  EXPECT_EQ(s.server().exitCode(), 1);
}

TEST(LspServer, ChoosesUtf8WhenOffered) {
  LspSession s;
  // "utf-8" wins though the client lists it second; with the empty list that initialize sends by
  // default the choice is utf-16.
  EXPECT_EQ(s.initialize({"utf-16", "utf-8"})["result"]["capabilities"]["positionEncoding"], "utf-8");
}

TEST(LspServer, BadMessagesGetTheirErrorsAndTheServerGoesOn) {
  LspSession s;
  s.initialize();
  struct Case {
    std::string body;
    json id;
    int code;
  };
  // The id in the answer is null where none could be taken from the message: text that does not
  // parse, an array, an id that is an object. The last case has a usable id and no method, so 9
  // comes back.
  const std::vector<Case> cases = {
      {"{nope", nullptr, -32700},
      {"[1,2]", nullptr, -32600},
      {R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})", nullptr, -32600},
      {R"({"jsonrpc":"2.0","id":9})", 9, -32600},
  };
  for (const Case& c : cases) {
    s.out.clear();
    // Raw text goes straight to the server, as LspSession::send could pass on well-formed JSON
    // alone.
    s.server().handle(c.body);
    ASSERT_EQ(s.out.size(), 1u) << c.body;
    EXPECT_EQ(s.out[0]["id"], c.id) << c.body;
    EXPECT_EQ(s.out[0]["error"]["code"], c.code) << c.body;
  }
  // A notification with bad params is dropped quietly.
  s.out.clear();
  s.server().handle(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":7}})");
  EXPECT_TRUE(s.out.empty());
  EXPECT_EQ(s.request("shutdown", nullptr)["result"], nullptr);
}

TEST(LspServer, PublishesTheCheckersDiagnosticsWithTheirRanges) {
  LspSession s;
  s.initialize();
  // "😀" takes two UTF-16 units and is not in the code page.
  s.open("XJQE\n!!VR:W\xF0\x9F\x98\x80:Y;\n!!ZZ;\n");
  const json d = s.lastDiagnostics();
  // In order of position, with the code page's message between the checker's. The emoji is one
  // byte in the document and two units in a range, so the "Y" at byte 8 of its line is reported at
  // 9.
  ASSERT_EQ(d.size(), 4u) << d.dump(1);
  const auto expect = [&](std::size_t i, int severity, const json& range, const std::string& message) {
    EXPECT_EQ(d[i]["severity"], severity) << i;
    EXPECT_EQ(d[i]["range"], range) << i;
    EXPECT_EQ(d[i]["message"], message) << i;
    EXPECT_EQ(d[i]["source"], "klq") << i;
  };
  expect(0, 2, LspSession::range(1, 5, 1, 6), "\"!!VR\" has no command \"W\" in the reference");
  expect(1, 1, LspSession::range(1, 6, 1, 8), "character U+1F600 is not in the code page windows-1252");
  expect(2, 2, LspSession::range(1, 9, 1, 10), "\"!!VR\" has no command \"Y\" in the reference");
  expect(3, 1, LspSession::range(2, 0, 2, 4), "unknown receiver \"!!ZZ\"");
}

TEST(LspServer, ChangesAreAppliedAndPublishedAgain) {
  LspSession s;
  s.initialize();
  s.open("XJQE\n!!VR:S;\n");
  EXPECT_TRUE(s.lastDiagnostics().empty());
  // Delete the ";": the command is no longer closed.
  s.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///a.klq"}, {"version", 2}}},
                                      {"contentChanges", {{{"range", LspSession::range(1, 6, 1, 7)}, {"text", ""}}}}});
  ASSERT_EQ(s.lastDiagnostics().size(), 1u);
  EXPECT_EQ(s.lastDiagnostics()[0]["message"], "\"!!VR\" is not closed by \";\"");
  // Two changes in one message, applied in order; then the whole text.
  s.notify("textDocument/didChange",
           {{"textDocument", {{"uri", "file:///a.klq"}, {"version", 3}}},
            {"contentChanges", {{{"range", LspSession::range(1, 6, 1, 6)}, {"text", ";"}},
                                {{"range", LspSession::range(1, 5, 1, 6)}, {"text", "Q"}}}}});
  // The second range counts in the text left by the first change: "!!VR:S" becomes "!!VR:S;", then
  // the "S" at 5 becomes "Q".
  EXPECT_EQ(s.server().document("file:///a.klq")->bytes(), "XJQE\n!!VR:Q;\n");
  EXPECT_TRUE(s.lastDiagnostics().empty());
  s.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///a.klq"}, {"version", 4}}},
                                      {"contentChanges", {{{"text", "!!VR;"}}}}});
  // A change without a range replaced the whole text with "!!VR;".
  ASSERT_EQ(s.lastDiagnostics().size(), 1u);
  EXPECT_EQ(s.lastDiagnostics()[0]["severity"], 2);  // no begin word
  s.notify("textDocument/didClose", {{"textDocument", {{"uri", "file:///a.klq"}}}});
  EXPECT_EQ(s.server().document("file:///a.klq"), nullptr);
  // Closing publishes once more, with an empty list in place of the one warning before, so the
  // client can clear its marks.
  EXPECT_TRUE(s.lastDiagnostics().empty());
}

TEST(LspServer, DocumentsBeyondTheBoundAreNotServed) {
  LspSession s;
  s.initialize();
  for (std::size_t i = 0; i < klq::lsp::LspServer::kMaxDocuments; ++i) s.open("XJQE", "file:///" + std::to_string(i));
  // Emptied so that the count below covers just the open that goes over the bound.
  s.out.clear();
  s.open("XJQE", "file:///one-too-many");
  EXPECT_EQ(s.server().document("file:///one-too-many"), nullptr);
  ASSERT_EQ(s.out.size(), 2u);
  EXPECT_EQ(s.out[1]["method"], "window/showMessage");
  // Closing one makes room again.
  s.notify("textDocument/didClose", {{"textDocument", {{"uri", "file:///0"}}}});
  s.open("XJQE", "file:///one-too-many");
  EXPECT_NE(s.server().document("file:///one-too-many"), nullptr);
}

}  // namespace
