// Hover, completion, semantic tokens, document symbols and folding ranges over the check
// fixture's database.
#include <gtest/gtest.h>

#include "LspSession.h"
#include "support/RunKlq.h"

namespace {

using json = nlohmann::json;
using klq::test::LspSession;

// The address must be the one LspSession::open uses by default, or the server finds no such
// document.
json textAt(long line, long character) {
  return {{"textDocument", {{"uri", "file:///a.klq"}}}, {"position", LspSession::at(line, character)}};
}

// The expected text comes from the command-line program run on the same program directory, which
// is why this test needs klq built and the others here do not.
TEST(LspFeatures, HoverGivesTheDescriptionOfTheKeyOrTheLetter) {
  if (!klq::test::klqBuilt()) GTEST_SKIP() << "klq not built";
  LspSession s;
  s.initialize();
  // Columns of the second line: key 0 to 3, ":" 4, "S1" 5 and 6, ":" 7, "Q2" 8 and 9, ";" 10, the
  // text from 13.
  s.open("XJQE\n!!VR:S1:Q2;  text\n!!ZZ;\n");
  // The text `klq describe` prints for an entry, without its final line break.
  const auto describe = [&](const std::string& entry) {
    std::string out = klq::test::runKlq({"describe", entry, "--program-dir", s.programDir()}).out;
    // If the output is empty or holds line breaks alone, npos + 1 wraps to 0 and the result is
    // empty.
    return out.substr(0, out.find_last_not_of('\n') + 1);
  };
  struct Case {
    long line, character;
    json expected;  // the description's entry, or null
    json range;
  };
  const std::vector<Case> cases = {
      {1, 0, "Receiver1", LspSession::range(1, 0, 1, 4)},
      {1, 3, "Receiver1", LspSession::range(1, 0, 1, 4)},  // the first of the key's two items
      {1, 5, "Receiver1_Option0", LspSession::range(1, 5, 1, 6)},
      {1, 8, "Receiver_CommonOption0", LspSession::range(1, 8, 1, 9)},
      {1, 4, nullptr, nullptr},   // the ":"
      {1, 15, nullptr, nullptr},  // free text
      {2, 1, nullptr, nullptr},   // no such key
      {9, 0, nullptr, nullptr},   // past the end
  };
  for (const Case& c : cases) {
    const json r = s.request("textDocument/hover", textAt(c.line, c.character))["result"];
    if (c.expected.is_null()) {
      EXPECT_TRUE(r.is_null()) << c.line << ":" << c.character << " " << r.dump();
      continue;
    }
    ASSERT_TRUE(r.is_object()) << c.line << ":" << c.character;
    EXPECT_EQ(r["contents"]["kind"], "plaintext");
    EXPECT_EQ(r["contents"]["value"], describe(c.expected.get<std::string>())) << c.expected;
    // The range is that of the whole item, not of the place asked for: characters 0 and 3 both
    // give 0 to 4, the end not included.
    EXPECT_EQ(r["range"], c.range) << c.expected;
  }
}

TEST(LspFeatures, CompletionOffersTheKeysOptionsFirstAfterItsColon) {
  LspSession s;
  s.initialize();
  s.open("XJQE\n!!VR:\n!!VR:S;\n");
  const auto labels = [&](long line, long character) {
    std::vector<std::string> out;
    const json r = s.request("textDocument/completion", textAt(line, character))["result"];
    for (const json& item : r["items"]) out.push_back(item["label"]);
    // Orders the labels by sortText, as a client does, and not by their place in the answer. The
    // sort key is looked up by label, so two items with one label would share the first one's key.
    std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) {
      const auto sortOf = [&](const std::string& l) {
        for (const json& item : r["items"])
          if (item["label"] == l) return item["sortText"].get<std::string>();
        return std::string();
      };
      return sortOf(a) < sortOf(b);
    });
    return out;
  };
  // The fast insert list, then the triggers, receivers and instructions.
  const std::vector<std::string> lists = {"Begining of the scrypt", "Variables", "Function", "Object", "Do", "Var",
                                          "Var too", "If", "No key", "Begin", "Def"};
  std::vector<std::string> afterColon = {"S#;", "H#;", "Q#;", "x#;"};
  afterColon.insert(afterColon.end(), lists.begin(), lists.end());
  // Character 5 stands just after the colon of "!!VR:"; the options come before the general list
  // and do not replace it.
  EXPECT_EQ(labels(1, 5), afterColon);
  EXPECT_EQ(labels(0, 0), lists);
  EXPECT_EQ(labels(2, 7), lists);  // after the ";" the command is closed

  const json r = s.request("textDocument/completion", textAt(0, 0))["result"];
  EXPECT_EQ(r["items"][0]["kind"], 15);
  EXPECT_EQ(r["items"][0]["insertText"], "XJQE");
  EXPECT_EQ(r["items"][5]["label"], "Var");
  EXPECT_EQ(r["items"][5]["insertText"], "!!VR#:XXXX;");
  EXPECT_TRUE(r["items"][5]["documentation"].is_string());
  // The first message out is the answer to initialize, which carries the capabilities.
  const json caps = s.out[0]["result"]["capabilities"]["completionProvider"]["triggerCharacters"];
  EXPECT_EQ(caps, json({"!", ":", "$"}));
}

TEST(LspFeatures, SemanticTokensCountTheClientsUnits) {
  LspSession s;
  s.initialize();
  // "😀" is two UTF-16 units; the tokens after it move along.
  s.open("XJQE\n!!VR\xF0\x9F\x98\x80$m$:S;** note\n");
  const json r = s.request("textDocument/semanticTokens/full", {{"textDocument", {{"uri", "file:///a.klq"}}}});
  // A start counts from the previous token's start on the same line and from 0 on a new one. The
  // "S" at 10 gets no token, so the ";" at 11 stands 2 after the ":" at 9.
  const std::vector<long> data = r["result"]["data"];
  // Each token: line delta, start delta, length, type (keyword 0, comment 1, macro 2,
  // string 3, operator 4, property 5), modifiers.
  const std::vector<long> expected = {
      0, 0, 4, 0, 0,  // XJQE
      1, 0, 4, 0, 0,  // !!VR
      0, 4, 2, 4, 0,  // the unknown character: one byte, two units
      0, 2, 3, 2, 0,  // $m$
      0, 3, 1, 4, 0,  // :
      0, 2, 1, 4, 0,  // ;
      0, 1, 7, 1, 0,  // ** note
  };
  EXPECT_EQ(data, expected) << r.dump();
  // The type numbers are places in this list, so its order is part of what clients rely on.
  const json legend = s.out[0]["result"]["capabilities"]["semanticTokensProvider"]["legend"]["tokenTypes"];
  EXPECT_EQ(legend, json({"keyword", "comment", "macro", "string", "operator", "property"}));
}

TEST(LspFeatures, OneSymbolAndFoldPerTrigger) {
  LspSession s;
  s.initialize();
  s.open("XJQE\n!?FU1;\n!!VR:S;\n\n!$OB2/3; text\n!!IF:M^x^;\n");
  const json tu = {{"textDocument", {{"uri", "file:///a.klq"}}}};
  const json symbols = s.request("textDocument/documentSymbol", tu)["result"];
  ASSERT_EQ(symbols.size(), 2u) << symbols.dump();
  EXPECT_EQ(symbols[0]["name"], "!?FU1;");
  EXPECT_EQ(symbols[0]["kind"], 24);
  EXPECT_EQ(symbols[0]["range"], LspSession::range(1, 0, 3, 0));
  EXPECT_EQ(symbols[0]["selectionRange"], LspSession::range(1, 0, 1, 4));
  EXPECT_EQ(symbols[1]["name"], "!$OB2/3;");
  EXPECT_EQ(symbols[1]["range"], LspSession::range(4, 0, 6, 0));
  const json folds = s.request("textDocument/foldingRange", tu)["result"];
  EXPECT_EQ(folds, json::parse(R"([{"startLine":1,"endLine":3},{"startLine":4,"endLine":6}])"));
}

TEST(LspFeatures, RequestsOnUnknownDocumentsAnswerEmpty) {
  LspSession s;
  s.initialize();
  const json tu = {{"textDocument", {{"uri", "file:///none.klq"}}}};
  EXPECT_TRUE(s.request("textDocument/documentSymbol", tu)["result"].empty());
  json hover = textAt(0, 0);
  hover["textDocument"]["uri"] = "file:///none.klq";
  EXPECT_TRUE(s.request("textDocument/hover", hover)["result"].is_null());
  // -32602 is JSON-RPC's code for invalid params. In the second request the document is unknown as
  // well, and the bad position still decides the answer.
  EXPECT_EQ(s.request("textDocument/hover", {{"textDocument", 5}})["error"]["code"], -32602);
  EXPECT_EQ(s.request("textDocument/hover", {{"textDocument", {{"uri", "x"}}}, {"position", {{"line", "a"}}}})["error"]["code"],
            -32602);
}

}  // namespace
