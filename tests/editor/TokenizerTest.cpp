/*
 * Checks the script tokenizer: how it splits a line, what it carries from one token or line to the
 * next, and how its colours are kept in the registry. A scan goes from SetLine through Next until
 * GetEol, and the scan helpers turn that walk into one string to compare. SetLine keeps the range
 * left by earlier scanning, so reusing a tokenizer can change the result for the next line.
 * ResumeLine instead starts from a saved state in the middle of a line.
 */
#include "editor/CodePage.h"
#include "editor/KlqTokenizer.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace klq {
namespace {

// "kind:text" for every token of the line, the closing tkNull left out.
std::string scan(TSynKLQSyn& syn, std::string_view line) {
  std::ostringstream out;
  syn.SetLine(line, 0);
  bool first = true;
  // The cap makes a Next that stops advancing show up as a wrong string instead of an endless
  // loop.
  int guard = 0;
  while (!syn.GetEol() && ++guard < 1000) {
    if (!first) out << ' ';
    first = false;
    // Adding 2 skips the "tk" in front of the kind's name, so tkKey prints as "Key".
    out << tokenKindName(syn.GetTokenID()) + 2 << ':' << syn.GetToken();
    syn.Next();
  }
  return out.str();
}

// A new tokenizer for each call keeps the range of one line out of the next.
std::string scan(std::string_view line) {
  TSynKLQSyn syn;
  return scan(syn, line);
}

struct Case {
  const char* line;
  const char* tokens;
};

TEST(Tokenizer, ScansLinesIntoTokens) {
  // Tokens are joined by one space, so a two-space token prints as "Space:" and three spaces.
  // After a ";" the rest is a remark up to the next "!", and a ";" that ends the line still yields
  // an empty remark. In "!!VR;x!y" the "!" after the remark is a remark token of its own, and
  // normal scanning resumes at "y". "AUTO_" makes a comment only at the very start of a line;
  // elsewhere "A" becomes a token by itself.
  const Case cases[] = {
      {"", ""},
      {"XJQE", "Key:XJQE"},
      {"  xjqe XjQe", "Space:   Key:xjqe Space:  Key:XjQe"},
      {"XJQE1 XJQE_ XJQEX", "Identifier:XJQE1 Space:  Identifier:XJQE_ Space:  Identifier:XJQEX"},
      {"AUTO_ScriptDate=1.2.2020", "Comment:AUTO_ScriptDate=1.2.2020"},
      {" AUTO_S=1", "Space:  Identifier:A Identifier:UTO_S Identifier:= Identifier:1"},
      {"ABC", "Identifier:A Identifier:BC"},
      {"AUTO", "Identifier:A Identifier:UTO"},
      {"* remark ;!!VR", "Remark:* remark ;!!VR"},
      {"a*b", "Identifier:a Symbol:* Identifier:b"},
      {"!?FU1;comment!!VRv1:S0;",
       "Key:!?FU Identifier:1 Symbol:; Remark:comment Key:!!VR Identifier:v1 Symbol:: "
       "Identifier:S0 Symbol:; Remark:"},
      {";!", "Remark:; Remark: Remark:!"},
      {"x;", "Identifier:x Symbol:; Remark:"},
      {"!!vr", "Identifier:! Identifier:! Identifier:vr"},
      {"!#DC!$OB", "Key:!#DC Key:!$OB"},
      {"!!V1", "Identifier:! Identifier:! Identifier:V1"},
      {"$", "Macro:$"},
      {"$name$ x", "Macro:$name$ Space:  Identifier:x"},
      {"$$", "Macro:$$"},
      {"$$$name$x", "Macro:$$$name$ Identifier:x"},
      {"$a$b$", "Macro:$a$ Identifier:b Macro:$"},
      {"$abc", "Macro:$abc"},
      {"+a+", "Identifier:+ Identifier:a Symbol:+"},
      {"123", "Identifier:1 Identifier:2 Identifier:3"},
      {"\"^(", "Identifier:\" Identifier:^ Identifier:("},
      {"a\tb", "Identifier:a Space:\t Identifier:b"},
      {"a\r\nb\nc", "Identifier:a Space:\r\n Identifier:b Space:\n Identifier:c"},
      {"\xe9\xff", "Identifier:\xe9 Identifier:\xff"},
      {"!!VR;x!y", "Key:!!VR Symbol:; Remark:x Remark:! Identifier:y"},
      {"%&-/:?@|", "Identifier:% Symbol:& Symbol:- Symbol:/ Symbol:: Symbol:? Symbol:@ Symbol:|"},
  };
  for (const auto& c : cases) EXPECT_EQ(scan(c.line), c.tokens) << "line: " << c.line;
}

TEST(Tokenizer, AnEmbeddedZeroEndsTheLine) {
  // The explicit length of 5 puts the zero and "cd" inside the view; a plain literal would already
  // stop at "ab".
  EXPECT_EQ(scan(std::string_view("ab\0cd", 5)), "Identifier:ab");
}

TEST(Tokenizer, EmptyLineIsAtEndRightAway) {
  TSynKLQSyn syn;
  syn.SetLine("", 1);
  EXPECT_TRUE(syn.GetEol());
  EXPECT_EQ(syn.GetTokenID(), tkNull);
  EXPECT_EQ(syn.GetTokenAttribute(), nullptr);
}

TEST(Tokenizer, TokenPositionsAndAttributes) {
  TSynKLQSyn syn;
  // Positions count from 0: the key fills 0 to 3, "1" is at 4, ";" at 5 and "c" at 6, which leaves
  // the end at 7.
  syn.SetLine("!?FU1;c", 0);
  EXPECT_EQ(syn.GetTokenPos(), 0);
  EXPECT_EQ(syn.GetTokenAttribute(), &syn.KeyAttri);
  syn.Next();
  EXPECT_EQ(syn.GetTokenPos(), 4);
  EXPECT_EQ(syn.GetTokenAttribute(), &syn.IdentifierAttri);
  syn.Next();
  EXPECT_EQ(syn.GetTokenAttribute(), &syn.SymbolAttri);
  syn.Next();
  EXPECT_EQ(syn.GetTokenPos(), 6);
  EXPECT_EQ(syn.GetTokenAttribute(), &syn.RemarkAttri);
  syn.Next();
  EXPECT_TRUE(syn.GetEol());
  EXPECT_EQ(syn.GetTokenPos(), 7);
}

TEST(Tokenizer, RangeCarriesOnlyWithinALineScannedToItsEnd) {
  TSynKLQSyn syn;
  // A "!" at the start of a line follows the tkNull of the previous line: identifier.
  EXPECT_EQ(scan(syn, "x;"), "Identifier:x Symbol:; Remark:");
  // Reaching the end of the line clears the remark range that ";" had set.
  EXPECT_EQ(syn.range(), rsUnknown);
  EXPECT_EQ(scan(syn, "!x"), "Identifier:! Identifier:x");
  // A line left after its ";" hands the remark range to the next line.
  syn.SetLine("a;", 0);
  syn.Next();
  // The range changes as soon as ";" is read, while that token is still the current one. Stopping
  // here skips the reset at the line's end, so "rest" below becomes a remark until "!!VR" closes
  // it.
  EXPECT_EQ(syn.range(), rsRemark);
  EXPECT_EQ(scan(syn, "rest!!VR"), "Remark:rest Key:!!VR");
  syn.SetLine("a;", 0);
  syn.Next();
  syn.ResetRange();
  EXPECT_EQ(scan(syn, "rest"), "Identifier:rest");
}

TEST(Tokenizer, AScanResumedBetweenTokensGoesOnAsTheWholeScan) {
  // Tokens that look ahead (keys, "AUTO_", macros, remarks closed by "!") and those that
  // depend on the token before ("!" after a remark).
  const char* lines[] = {
      "!?FU1;comment!!VRv1:S0;x!y $m$ $$$n$ *a ^s^ AUTO_X !!V1 !#DC!$OB;",
      "AUTO_Date=1",
      "* remark",
      ";!!IF:M^Hello, $name$!^; ; rest!",
  };
  for (const char* text : lines) {
    const std::string line(text);
    TSynKLQSyn whole;
    const std::string expected = scan(whole, line);
    // Every state the whole scan passes, resumed on the line's rest alone.
    TSynKLQSyn syn;
    syn.SetLine(line, 0);
    std::vector<std::pair<TSynKLQSyn::ScanState, std::string>> resumed;
    std::string before;
    while (!syn.GetEol()) {
      // The current token goes into the head before its state is saved, because the state's run
      // offset points just past it. Resuming there must yield only the tokens that follow.
      before += (before.empty() ? "" : " ") + std::string(tokenKindName(syn.GetTokenID()) + 2) + ':' +
                std::string(syn.GetToken());
      resumed.emplace_back(syn.state(), before);
      syn.Next();
    }
    for (const auto& [state, head] : resumed) {
      TSynKLQSyn other;
      // Only the rest of the line is passed, so whatever depends on earlier characters has to come
      // from the state.
      other.ResumeLine(std::string_view(line).substr(size_t(state.run)), 0, state);
      std::string tail;
      while (!other.GetEol()) {
        tail += ' ' + std::string(tokenKindName(other.GetTokenID()) + 2) + ':' + std::string(other.GetToken());
        other.Next();
      }
      EXPECT_EQ(head + tail, expected) << "line: " << line << " resumed at " << state.run;
    }
  }
}

TEST(Tokenizer, LeadBytesOfSingleBytePagesDoNotJoinBytes) {
  TSynKLQSyn syn;
  syn.SetCodePage(CodePage::byName("windows-1251"));
  // 0x81 starts a two-byte character in some code pages, but not in this one. The literal is split
  // because "\x811" would be read as one hex escape.
  EXPECT_EQ(scan(syn, "\x81" "1"), "Identifier:\x81 Identifier:1");
}

TEST(Tokenizer, AttributesDefaultsAndSortedList) {
  TSynKLQSyn syn;
  const char* names[] = {"Comment", "Identifier", "Key", "Macro", "Remark", "Space", "String", "Symbol"};
  ASSERT_EQ(syn.GetAttribCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(syn.GetAttribute(i).Name, names[i]);
  EXPECT_EQ(syn.CommentAttri.Foreground, 0xC0C0C0u);
  EXPECT_EQ(syn.RemarkAttri.Foreground, 0x008000u);
  EXPECT_EQ(syn.RemarkAttri.Style, fsItalic);
  EXPECT_EQ(syn.KeyAttri.Foreground, 0x000080u);  // maroon, red in the low byte
  EXPECT_EQ(syn.MacroAttri.Foreground, 0x800000u);  // navy
  EXPECT_EQ(syn.SymbolAttri.Style, fsBold);
  EXPECT_EQ(syn.SpaceAttri.Foreground, kColorNone);
  // These indexes are not those of the sorted list: 3 is the string attribute here but Macro in
  // GetAttribute.
  EXPECT_EQ(syn.GetDefaultAttribute(0), &syn.CommentAttri);
  EXPECT_EQ(syn.GetDefaultAttribute(3), &syn.StringAttri);
  EXPECT_EQ(syn.GetDefaultAttribute(5), nullptr);
  EXPECT_EQ(syn.DefaultFilter(), "Kalquen (KLQ) files (*.klq)|*.KLQ");
  EXPECT_STREQ(TSynKLQSyn::GetLanguageName(), "Kalquen");
}

TEST(Tokenizer, IdentifierCharacters) {
  const std::string chars = TSynKLQSyn::GetIdentChars();
  // Digits, capitals, the underscore, small letters and the bytes 0xC0 to 0xFF without 0xD7 and
  // 0xF7: 10 + 26 + 1 + 26 + 62 = 125.
  EXPECT_EQ(chars.size(), 10u + 26u + 1u + 26u + (255u - 192u + 1u - 2u));
  EXPECT_EQ(chars.find('\xd7'), std::string::npos);
  EXPECT_EQ(chars.find('\xf7'), std::string::npos);
  EXPECT_NE(chars.find('\xc0'), std::string::npos);
  EXPECT_EQ(chars.find('-'), std::string::npos);
}

TEST(Tokenizer, ColoursLoadInSortedOrderUntilTheFirstMissingSubkey) {
  test::TempDir dir;
  Registry reg(dir.file("registry.reg"));
  const std::string key = kHighlightsKey;
  reg.writeInt32(key + "\\Comment", "Foreground", 0x0000FF);
  reg.writeInt32(key + "\\Identifier", "Style", fsUnderline);
  // "Key" is missing: Macro and the rest keep their defaults.
  reg.writeInt32(key + "\\Macro", "Foreground", 0x00FF00);
  TSynKLQSyn syn;
  // A missing subkey ends the loading but still counts as success, so the two attributes before
  // the gap keep what was read.
  ASSERT_TRUE(syn.LoadFromRegistry(reg, key));
  EXPECT_EQ(syn.CommentAttri.Foreground, 0x0000FFu);
  EXPECT_EQ(syn.CommentAttri.Style, 0);  // absent value: unchanged
  EXPECT_EQ(syn.IdentifierAttri.Style, fsUnderline);
  EXPECT_EQ(syn.IdentifierAttri.Foreground, 0u);
  EXPECT_EQ(syn.MacroAttri.Foreground, 0x800000u);

  // Saving writes every attribute; another instance reads them all back.
  syn.StringAttri.Background = 0x123456;
  syn.StringAttri.Style = fsBold | fsStrikeOut;
  // Saving also creates the missing "Key" subkey, so the next load gets past it, and it replaces
  // the stored Macro colour with the default still held in memory.
  ASSERT_TRUE(syn.SaveToRegistry(reg, key));
  TSynKLQSyn other;
  ASSERT_TRUE(other.LoadFromRegistry(reg, key));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(other.GetAttribute(i).Foreground, syn.GetAttribute(i).Foreground) << i;
    EXPECT_EQ(other.GetAttribute(i).Background, syn.GetAttribute(i).Background) << i;
    EXPECT_EQ(other.GetAttribute(i).Style, syn.GetAttribute(i).Style) << i;
  }
  TSynKLQSyn fresh;
  // With no stored colours at all, loading reports failure and leaves the defaults alone.
  EXPECT_FALSE(fresh.LoadFromRegistry(Registry(dir.file("none.reg")), key));
  EXPECT_EQ(fresh.CommentAttri.Foreground, 0xC0C0C0u);
}

}  // namespace
}  // namespace klq
