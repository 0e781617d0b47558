#pragma once
// The syntax check of a KLQ script against the reference database.
//
// A SyntaxChecker is built once from a loaded ReferenceDatabase: the known command keys
// ("!" + one of "!?#$" + two capitals, the first four bytes of the items' texts), the
// command letters each key allows (the first capital of its options' texts) and the
// begin word. A check then runs over the script's bytes in the code page in one pass and
// reports each problem to a sink, in the order of the text (line, column, then the order
// of the Problem values), so a caller can print or list them as they come.
//
// Lines end at CR LF, LF or CR; lines and columns count from 1, a column being the byte
// position in its line. A check allocates nothing per byte: its state is a few numbers,
// and a command's end is found by looking ahead over the following lines, so no
// diagnostic waits in memory. Several checks may run at once on one checker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace klq::syntax {
class ReferenceDatabase;
}

namespace klq::check {

enum class Severity { Error, Warning };

// In the order a check reports problems found at the same place.
enum class Problem {
  UnknownKey,       // error at the key's "!": not known, but its first two bytes are
  NotClosed,        // error at the key's "!": a new key or the end comes before ";"
  StringNotClosed,  // error at the opening "^": the text ends inside the string
  MacroNotClosed,   // warning at the opening "$": the line ends inside the macro
  NoBeginWord,      // warning at the first key's "!": no begin word before it
  UnknownLetter,    // warning at the letter: the key does not allow it
};

struct Diagnostic {
  long line = 0;    // from 1
  long column = 0;  // from 1, a byte of the line
  long length = 0;  // bytes of the range: 4 for a key, 1 for "^", "$" or a letter
  Severity severity = Severity::Error;
  Problem problem = Problem::UnknownKey;
  std::string subject;  // the key ("!!VR"); for NoBeginWord the begin word
  char letter = 0;      // UnknownLetter: the letter
  std::string message;
  bool operator==(const Diagnostic&) const = default;
};

// The message templates; "%s" takes the key (or the begin word), then the letter.
struct CheckTexts {
  std::string unknownReceiver = "unknown receiver \"%s\"";
  std::string unknownTrigger = "unknown trigger \"%s\"";
  std::string unknownInstruction = "unknown instruction \"%s\"";
  std::string notClosed = "\"%s\" is not closed by \";\"";
  std::string stringNotClosed = "string is not closed by \"^\"";
  std::string macroNotClosed = "macro is not closed by \"$\"";
  std::string noBeginWord = "no \"%s\" before the first command";
  std::string unknownLetter = "\"%s\" has no command \"%s\" in the reference";
};

class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  virtual void diagnostic(const Diagnostic& d) = 0;
};

// The lines that follow the line a check has just been given, for finding where a
// command ends. start() goes back to the first of them; next() gives one line (without
// its break) or false at the end of the text.
class Lookahead {
 public:
  virtual ~Lookahead() = default;
  virtual void start() = 0;
  virtual bool next(std::string_view& line) = 0;
};

class SyntaxChecker {
 public:
  // The number of lines of the list file that "<prefix>_HintList" names (0 when none).
  using ListLineCount = std::function<std::size_t(const std::string& prefix)>;

  // A checker that knows no command (begin word "XJQE").
  SyntaxChecker();
  SyntaxChecker(const syntax::ReferenceDatabase& db, const ListLineCount& listLines,
                CheckTexts texts = {});
  // The list files counted as the loader reads them, under programDir/SYNTAX.
  static ListLineCount listFilesOf(const syntax::ReferenceDatabase& db, std::string programDir);

  // Checks the whole text; the sink gets the diagnostics in order.
  void check(std::string_view text, DiagnosticSink& sink) const;
  std::vector<Diagnostic> check(std::string_view text) const;

  // What the checker knows (keys are the four bytes "!!VR").
  bool knows(std::string_view key) const;
  // Allowed command letters of a key, bit k for 'A' + k (0: none known).
  std::uint32_t letters(std::string_view key) const;
  const std::string& beginWord() const { return beginWord_; }
  const CheckTexts& texts() const { return texts_; }

  // The key table: index of a four-byte key, or -1 when the bytes are no key.
  static int keyIndex(const char* p, const char* end);

 private:
  friend class CheckRun;
  static constexpr int kKeyCount = 4 * 26 * 26;
  // Per key: bit 31 known, bits 0-25 allowed letters.
  std::vector<std::uint32_t> keys_;
  bool prefixKnown_[4] = {false, false, false, false};
  std::string beginWord_;
  CheckTexts texts_;
};

// One check fed line by line (a file read in pieces): the caller gives each line and a
// Lookahead over the lines after it, then calls finish() at the end of the text.
class CheckRun {
 public:
  CheckRun(const SyntaxChecker& checker, DiagnosticSink& sink, Lookahead& lookahead);
  void line(std::string_view bytes);
  void finish();

  // Diagnostics reported so far, by severity.
  long errors() const { return errors_; }
  long warnings() const { return warnings_; }

 private:
  void freeText(const char*& p, const char* begin, const char* end);
  void startCommand(const char* at, const char* begin, const char* end);
  bool commandCloses(const char* from, const char* end);
  void report(Problem problem, long column, long length, char letter = 0);

  const SyntaxChecker& checker_;
  DiagnosticSink& sink_;
  Lookahead& lookahead_;
  long line_ = 0;
  bool inCommand_ = false;
  bool inString_ = false;
  long stringLine_ = 0, stringColumn_ = 0;
  bool commandSeen_ = false;
  bool beginWordSeen_ = false;
  char key_[4] = {0, 0, 0, 0};
  std::uint32_t keyLetters_ = 0;
  long errors_ = 0, warnings_ = 0;
  Diagnostic d_;  // reused, so that a report costs no new buffers once they have grown
};

// The diagnostic's severity as the command line writes it: "error" or "warning".
const char* severityWord(Severity severity);

}  // namespace klq::check
