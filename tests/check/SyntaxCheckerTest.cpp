// The checker's rules over a small reference database, as a table of scripts and the
// diagnostics each must give.
#include "check/SyntaxChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckFixture.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

namespace {

using klq::check::Diagnostic;
using klq::check::SyntaxChecker;

// One diagnostic as "LINE:COL+LENGTH severity: message".
std::string show(const Diagnostic& d) {
  // Line and column count from 1. The length is included so that the tables also fix how much text
  // is marked.
  return std::to_string(d.line) + ":" + std::to_string(d.column) + "+" + std::to_string(d.length) + " " +
         klq::check::severityWord(d.severity) + ": " + d.message;
}

// Keeps the checker's order, so a comparison fails when the right diagnostics come in the wrong
// order.
std::vector<std::string> shown(const std::vector<Diagnostic>& all) {
  std::vector<std::string> out;
  for (const auto& d : all) out.push_back(show(d));
  return out;
}

// Loading the database reads files, so it is done once for the suite and the tests share one
// checker. They may only read through it; a test that needs other texts or another database builds
// its own checker.
class SyntaxCheckerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    program_ = new klq::test::FixtureProgram;
    klq::test::writeCheckDatabase(*program_);
    db_ = new klq::syntax::ReferenceDatabase;
    klq::syntax::LoadSink sink;
    ASSERT_TRUE(klq::syntax::SyntaxLoader(*db_, program_->dir(), sink).loadSyntax(true, false));
    // listFilesOf() supplies the lengths of the list files, which decide how many numbered entries
    // of the configuration count.
    checker_ = new SyntaxChecker(*db_, SyntaxChecker::listFilesOf(*db_, program_->dir()));
  }
  static void TearDownTestSuite() {
    // Deleted in reverse order of creation, so the checker goes before the database it was built
    // on.
    delete checker_;
    delete db_;
    delete program_;
  }
  static klq::test::FixtureProgram* program_;
  static klq::syntax::ReferenceDatabase* db_;
  static SyntaxChecker* checker_;
};
klq::test::FixtureProgram* SyntaxCheckerTest::program_ = nullptr;
klq::syntax::ReferenceDatabase* SyntaxCheckerTest::db_ = nullptr;
SyntaxChecker* SyntaxCheckerTest::checker_ = nullptr;

// Builds the letter mask that letters() returns, with bit 0 for "A": "P" sets bit 15. Pass
// capitals A to Z only, because another character would shift by a wrong or undefined amount.
std::uint32_t bits(const char* letters) {
  std::uint32_t b = 0;
  for (const char* p = letters; *p; ++p) b |= 1u << (*p - 'A');
  return b;
}

TEST_F(SyntaxCheckerTest, TakesKeysAndLettersFromTheDatabase) {
  const SyntaxChecker& c = *checker_;
  for (const char* key : {"!!DO", "!!VR", "!!IF", "!?FU", "!$OB", "!#DC"}) EXPECT_TRUE(c.knows(key)) << key;
  // "!?OB" shows that the sign belongs to the key, as "OB" is known only after "!$". The begin
  // word is no key, and "!!V" lacks its second letter.
  for (const char* key : {"!!ZZ", "!?OB", "XJQE", "!!V"}) EXPECT_FALSE(c.knows(key)) << key;
  // Item 0 comes before the first item with common options; the shared key "!!VR" takes
  // the letters of both its items; an option text beyond its list file's lines (K) and
  // one that starts with a small letter (x) give none.
  EXPECT_EQ(c.letters("!!DO"), bits("P"));
  // S comes from item 1, H from item 2 and Q from the common options, which apply from item 1 on.
  EXPECT_EQ(c.letters("!!VR"), bits("SHQ"));
  EXPECT_EQ(c.letters("!!IF"), bits("MQ"));
  EXPECT_EQ(c.letters("!?FU"), 0u);  // options switched off
  EXPECT_EQ(c.beginWord(), "XJQE");
}

// One script and the diagnostics it must give, in the form made by show(). An empty list means
// that the script must pass without a remark.
struct Case {
  const char* name;
  const char* text;
  std::vector<std::string> expected;
};

TEST_F(SyntaxCheckerTest, FollowsTheRules) {
  // Places can be checked by counting bytes. In "two;^:H:X;" the "^" in column 5 closes the
  // string, so the ";" before it ends nothing, H in column 7 is known and X in column 9 is
  // reported. In the "letters" entry "!?FU:Z" gives no warning because a key without option
  // letters isn't checked, and neither is the digit in "!!VR:1"; the small "s" is reported
  // although "S" is known. A CR LF pair counts as one line end.
  const std::vector<Case> cases = {
      {"clean script, ';' inside a string", "XJQE\r\n!!VR:S^a;b^;\r\n!!IF:M^x^:Q;\r\n", {}},
      {"unknown keys by their first two bytes",
       "XJQE\n!!ZZ;!?ZZ;\n!$ZZ; !#ZZ;",
       {"2:1+4 error: unknown receiver \"!!ZZ\"", "2:6+4 error: unknown trigger \"!?ZZ\"",
        "3:1+4 error: unknown trigger \"!$ZZ\"", "3:7+4 error: unknown instruction \"!#ZZ\""}},
      {"not closed before a new key", "XJQE\n!!VR:S\n!!IF:M;", {"2:1+4 error: \"!!VR\" is not closed by \";\""}},
      {"not closed before a key on its own line", "XJQE !!VR:S!!IF:M;", {"1:6+4 error: \"!!VR\" is not closed by \";\""}},
      {"not closed at the end", "XJQE\n!!VR:S\n", {"2:1+4 error: \"!!VR\" is not closed by \";\""}},
      {"string open at the end: only the string", "XJQE\n!!VR:S^abc\ndef\n", {"2:7+1 error: string is not closed by \"^\""}},
      {"key inside a string", "XJQE\n!!VR:S^see !!ZZ and !!IF here^;", {}},
      {"string across lines, letters checked after it", "XJQE\n!!VR:S^one\ntwo;^:H:X;",
       {"3:9+1 warning: \"!!VR\" has no command \"X\" in the reference"}},
      {"'*' line inside a command is skipped", "XJQE\n!!VR:S\n* a remark; !!ZZ\n:H;", {}},
      {"'*' line inside a string is not skipped", "XJQE\n!!VR:S^a\n*b^;", {}},
      {"AUTO_ line inside a command is skipped", "XJQE\n!!VR:S\nAUTO_Date=1;\n;\n!!IF:M;", {}},
      {"begin word in a remark does not count", "* XJQE\n!!VR:S;",
       {"2:1+4 warning: no \"XJQE\" before the first command"}},
      {"begin word in a header line does not count", "AUTO_PoweredBy=XJQE\n!!VR:S;",
       {"2:1+4 warning: no \"XJQE\" before the first command"}},
      {"begin word ignores letter case", "xjqe\n!!VR:S;", {}},
      {"begin word just before the key", "XJQE!!VR:S;", {}},
      {"begin word only as a whole word", "XJQE_2 aXJQE\n!!VR:S;",
       {"2:1+4 warning: no \"XJQE\" before the first command"}},
      {"begin word after the first command", "!!VR:S; XJQE",
       {"1:1+4 warning: no \"XJQE\" before the first command"}},
      {"no command, no begin word warning", "free text only\n", {}},
      {"macro open at the line end; the command goes on", "XJQE\n!!VR:S$abc\n;",
       {"2:7+1 warning: macro is not closed by \"$\""}},
      {"nothing is special in a macro", "XJQE\n!!VR:S$a;b!!ZZ:X^$;", {}},
      {"letters", "XJQE\n!!DO:Q;!!VR:Q;!!VR:s;!?FU:Z;!!IF:M:Q:K;!!VR:1;",
       {"2:6+1 warning: \"!!DO\" has no command \"Q\" in the reference",
        "2:20+1 warning: \"!!VR\" has no command \"s\" in the reference",
        "2:38+1 warning: \"!!IF\" has no command \"K\" in the reference"}},
      {"unknown key: its letters are not checked", "XJQE\n!!ZZ:S;", {"2:1+4 error: unknown receiver \"!!ZZ\""}},
      {"three at one place, in the table's order", "!!ZZ:S",
       {"1:1+4 error: unknown receiver \"!!ZZ\"", "1:1+4 error: \"!!ZZ\" is not closed by \";\"",
        "1:1+4 warning: no \"XJQE\" before the first command"}},
      {"CR, LF and CR LF end lines", "XJQE\r!!VR:S\r\n!!IF:M;\n!!ZZ;",
       {"2:1+4 error: \"!!VR\" is not closed by \";\"", "4:1+4 error: unknown receiver \"!!ZZ\""}},
      {"columns count bytes", "XJQE\n\t\xe9 !!ZZ;", {"2:4+4 error: unknown receiver \"!!ZZ\""}},
      {"no key: small letters, too short, other sign", "XJQE\n!!vr; !!V\n!%AB !!V1", {}},
      {"'^' and '$' outside a command are free text", "XJQE ^ $\n!!VR:S;", {}},
      {"a string holds a '$' and a ':'", "XJQE\n!!VR:S^$ :X^;", {}},
      {"the key's own '$' opens no macro", "XJQE\n!$OB;", {}},
      {"empty text", "", {}},
  };
  for (const Case& c : cases) {
    // The entry's name appears in a failure, which would otherwise show just the two lists.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown(checker_->check(c.text)), c.expected);
  }
}

// Besides the finished message, a diagnostic carries its parts, so callers can tell problems apart
// without reading text that may be translated.
TEST_F(SyntaxCheckerTest, CarriesTheProblemAndItsSubject) {
  auto all = checker_->check("XJQE\n!!VR:X;");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].problem, klq::check::Problem::UnknownLetter);
  EXPECT_EQ(all[0].severity, klq::check::Severity::Warning);
  EXPECT_EQ(all[0].subject, "!!VR");
  EXPECT_EQ(all[0].letter, 'X');
}

// In unknownLetter the first "%s" takes the key and the second the letter; in noBeginWord the one
// "%s" takes the begin word. A translation must keep them in that order.
TEST_F(SyntaxCheckerTest, TakesItsMessagesFromTheTexts) {
  klq::check::CheckTexts texts;
  texts.unknownLetter = "%s kennt %s nicht";
  texts.noBeginWord = "ohne %s";
  SyntaxChecker c(*db_, SyntaxChecker::listFilesOf(*db_, program_->dir()), texts);
  // The warning about the begin word comes first because it stands at the command's key in column
  // 1, before the letter in column 6.
  EXPECT_EQ(shown(c.check("!!VR:X;")),
            (std::vector<std::string>{"1:1+4 warning: ohne XJQE", "1:6+1 warning: !!VR kennt X nicht"}));
}

// With no known trigger or instruction, "!?ZZ" and "!#ZZ" can't be judged and pass unreported.
// Receivers have one known key, so "!!ZZ" is still unknown, at column 18.
TEST(SyntaxCheckerPrefixes, ReportsNoUnknownKeyWhoseKindHasNoKnownKey) {
  klq::syntax::ReferenceDatabase db;
  db.syntaxValues.assign({"Receiver0=!!VR:S;"});
  // Stands in for the list files: one line for receivers, so that Receiver0 counts, and none for
  // the other kinds.
  SyntaxChecker c(db, [](const std::string& prefix) -> std::size_t { return prefix == "Receiver" ? 1 : 0; });
  EXPECT_EQ(shown(c.check("XJQE !?ZZ; !#ZZ; !!ZZ;")),
            (std::vector<std::string>{"1:18+4 error: unknown receiver \"!!ZZ\""}));
}

// Closing is checked without a database: "!#XX" lacks its ";" and is reported at column 8, right
// after the seven bytes of "!!VR:Q;". The letter Q gives nothing, since its key isn't known.
TEST(SyntaxCheckerPrefixes, AnEmptyDatabaseKnowsNoKey) {
  SyntaxChecker c;
  EXPECT_EQ(shown(c.check("XJQE\n!!VR:Q;!#XX")), (std::vector<std::string>{"2:8+4 error: \"!#XX\" is not closed by \";\""}));
}

}  // namespace
