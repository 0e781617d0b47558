/*
 * Builds a table of known command keys from a reference database, then walks a script line by line
 * and sends each problem to a sink. SyntaxChecker holds the table and stays constant during a
 * check; CheckRun carries what has to survive from one line to the next, such as an open command
 * or string. When a command starts, CheckRun looks ahead for its end at once, which keeps the
 * reports in text order. The look-ahead and the main scan apply the same rules for strings, macros
 * and skipped lines, so a change to one needs the same change in the other.
 */
#include "check/SyntaxChecker.h"

#include <cstring>
#include <map>
#include <memory>

#include "editor/ScriptInformation.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/InterfaceTexts.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

namespace klq::check {
namespace {

// The flag lies outside the letter bits because a key may be known without any letters. An entry
// of 0x80000005 is a known key that allows A (bit 0) and C (bit 2).
constexpr std::uint32_t kKnown = 1u << 31;
constexpr std::uint32_t kLetterBits = (1u << 26) - 1;

inline bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isLetter(char c) { return isCapital(c) || (c >= 'a' && c <= 'z'); }
inline bool isWordByte(char c) {
  return isLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// Outside a string, a remark ("*") or a header line ("AUTO_") is skipped whole.
inline bool isSkippedLine(std::string_view line) {
  return (!line.empty() && line[0] == '*') || line.starts_with(kHeaderKeyPrefix);
}

// The range test lets callers pass p + 1 when p is the last byte: the range is then empty and the
// answer is "not found".
inline const char* findByte(const char* p, const char* end, char c) {
  return p < end ? static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(end - p))) : nullptr;
}

// Where a command goes within one line, looking for its end.
enum class Scan { Closed, NewKey, Open };

// Scans [p, end) of a line inside a command (inString: inside a string of it).
Scan scanForEnd(const char* p, const char* end, bool& inString) {
  // inString is both input and output, so a string left open on one line goes on in the next call.
  // A ";" inside a string or macro is stepped over: in "^a;b^;" the second one closes the command.
  while (p < end) {
    if (inString) {
      const char* q = findByte(p, end, '^');
      if (!q) return Scan::Open;
      inString = false;
      p = q + 1;
      continue;
    }
    switch (*p) {
      case ';':
        return Scan::Closed;
      case '^':
        inString = true;
        ++p;
        break;
      case '$': {
        const char* q = findByte(p + 1, end, '$');
        // Open with inString still false: the caller goes on with the next line as plain command
        // text.
        if (!q) return Scan::Open;  // the macro ends with the line
        p = q + 1;
        break;
      }
      case '!':
        if (SyntaxChecker::keyIndex(p, end) >= 0) return Scan::NewKey;
        ++p;
        break;
      default:
        ++p;
    }
  }
  return Scan::Open;
}

// The lines of an in-memory text after the one being checked.
class TextLookahead : public Lookahead {
 public:
  TextLookahead(const char* end) : end_(end) {}
  void setNext(const char* next) { next_ = next; }
  // Several commands on one line may each look ahead, so every search has to begin again at next_.
  void start() override { at_ = next_; }
  bool next(std::string_view& line) override {
    if (at_ >= end_) return false;
    const char* q = findLineBreak(at_, end_);
    line = std::string_view(at_, static_cast<size_t>(q - at_));
    at_ = afterBreak(q);
    return true;
  }
  const char* afterBreak(const char* q) const {
    if (q < end_) {
      // CR LF is taken as one break. Counting it as two would add an empty line and shift all
      // later line numbers.
      if (*q == '\r' && q + 1 < end_ && q[1] == '\n') ++q;
      ++q;
    }
    return q;
  }

 private:
  const char* end_;
  const char* next_ = nullptr;
  const char* at_ = nullptr;
};

class CollectingSink : public DiagnosticSink {
 public:
  std::vector<Diagnostic> all;
  void diagnostic(const Diagnostic& d) override { all.push_back(d); }
};

}  // namespace

const char* severityWord(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

int SyntaxChecker::keyIndex(const char* p, const char* end) {
  // The length is tested first, so the bytes up to p[3] can be read without passing end. Bytes
  // after the fourth are ignored.
  if (end - p < 4 || p[0] != '!' || !isCapital(p[2]) || !isCapital(p[3])) return -1;
  int kind;
  switch (p[1]) {
    case '!': kind = 0; break;
    case '?': kind = 1; break;
    case '#': kind = 2; break;
    case '$': kind = 3; break;
    default: return -1;
  }
  // Each kind takes a block of 26 * 26 = 676 entries, so index / 676 gives the kind back. "!!VR"
  // is 0 + 21 * 26 + 17 = 563 and "!#AB" is 2 * 676 + 0 + 1 = 1353.
  return kind * 676 + (p[2] - 'A') * 26 + (p[3] - 'A');
}

SyntaxChecker::SyntaxChecker() : keys_(kKeyCount, 0), beginWord_(syntax::kDefaultBeginWord) {}

SyntaxChecker::SyntaxChecker(const syntax::ReferenceDatabase& db, const ListLineCount& listLines,
                             CheckTexts texts)
    : keys_(kKeyCount, 0), beginWord_(db.beginWord), texts_(std::move(texts)) {
  // Letters from the first byte of each option text that starts with a capital.
  auto lettersOf = [&](const std::string& prefix) {
    std::uint32_t bits = 0;
    const std::size_t count = listLines(prefix);
    for (std::size_t m = 0; m < count; ++m) {
      const std::string v = db.value(prefix + std::to_string(m));
      // An option text starting with "D" sets bit 3. Texts that are empty or start with another
      // byte add nothing.
      if (!v.empty() && isCapital(v[0])) bits |= 1u << (v[0] - 'A');
    }
    return bits;
  };
  for (int k = 0; k < syntax::kKindCount; ++k) {
    const std::string word = syntax::kindWord(static_cast<syntax::Kind>(k));
    const std::size_t items = listLines(word);
    const bool options = upperAscii(db.value(word + "_IsOptions")) == "YES";
    int first = 0;
    // Without a usable number the common options apply from item 0 on.
    if (!syntax::isDigitsOnly(db.value(word + "_1stItemForCommonOptions"), &first)) first = 0;
    std::uint32_t common = 0;
    bool commonRead = false;
    for (std::size_t n = 0; n < items; ++n) {
      const std::string item = word + std::to_string(n);
      const std::string v = db.value(item);
      const int at = keyIndex(v.data(), v.data() + v.size());
      // An item whose text does not begin with a key is passed over, but it still counts in n,
      // which is compared with first below.
      if (at < 0) continue;
      // Entries are merged with |=, so items that share their first four bytes share one entry and
      // their letters add up.
      keys_[static_cast<size_t>(at)] |= kKnown;
      prefixKnown_[at / 676] = true;
      if (!options) continue;
      std::uint32_t bits = lettersOf(item + "_Option");
      // With first = 3, items 0 to 2 keep just their own letters and items from 3 on also get the
      // common ones.
      if (static_cast<long long>(n) >= first) {
        // The common letters are the same for the whole kind, so they are gathered once, when the
        // first item needs them.
        if (!commonRead) {
          common = lettersOf(word + "_CommonOption");
          commonRead = true;
        }
        bits |= common;
      }
      keys_[static_cast<size_t>(at)] |= bits;
    }
  }
}

// The returned function keeps a reference to db, so db must outlive it. Copies of the function
// share one map of counts through the shared pointer.
SyntaxChecker::ListLineCount SyntaxChecker::listFilesOf(const syntax::ReferenceDatabase& db,
                                                        std::string programDir) {
  // Items often share an options file: each file is read once.
  auto counted = std::make_shared<std::map<std::string, std::size_t>>();
  return [&db, programDir = std::move(programDir), counted](const std::string& prefix) -> std::size_t {
    const std::string name = db.value(prefix + "_HintList");
    if (name.empty()) return 0;
    const std::string path = programDir + "/SYNTAX/" + toSlashes(name);
    auto known = counted->find(path);
    if (known != counted->end()) return known->second;
    std::size_t lines = 0;
    // A file that cannot be read counts as 0 lines, and that result is remembered too.
    if (std::optional<std::string> text = syntax::SyntaxLoader::readText(path))
      forEachLine(*text, [&](std::string_view) { ++lines; });
    counted->emplace(path, lines);
    return lines;
  };
}

bool SyntaxChecker::knows(std::string_view key) const {
  const int at = keyIndex(key.data(), key.data() + key.size());
  // keyIndex accepts longer input, so the size test is what turns down "!!VR:" here.
  return key.size() == 4 && at >= 0 && (keys_[static_cast<size_t>(at)] & kKnown);
}

std::uint32_t SyntaxChecker::letters(std::string_view key) const {
  const int at = keyIndex(key.data(), key.data() + key.size());
  return key.size() == 4 && at >= 0 ? keys_[static_cast<size_t>(at)] & kLetterBits : 0;
}

void SyntaxChecker::check(std::string_view text, DiagnosticSink& sink) const {
  const char* p = text.data();
  const char* const end = p + text.size();
  TextLookahead lookahead(end);
  CheckRun run(*this, sink, lookahead);
  while (p < end) {
    const char* q = findLineBreak(p, end);
    const char* next = lookahead.afterBreak(q);
    // The look-ahead must point past the current line before run.line() is called, because a
    // command starting in that line may search the following lines at once.
    lookahead.setNext(next);
    run.line(std::string_view(p, static_cast<size_t>(q - p)));
    p = next;
  }
  run.finish();
}

std::vector<Diagnostic> SyntaxChecker::check(std::string_view text) const {
  CollectingSink sink;
  check(text, sink);
  // The vector is a member of a local object, not a local itself, so without std::move it would be
  // copied.
  return std::move(sink.all);
}

// ---- one check ----------------------------------------------------------------------

CheckRun::CheckRun(const SyntaxChecker& checker, DiagnosticSink& sink, Lookahead& lookahead)
    : checker_(checker), sink_(sink), lookahead_(lookahead) {}

void CheckRun::line(std::string_view bytes) {
  ++line_;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  // The line has already been counted, so skipped lines keep later numbers right. Inside a string,
  // a line starting with "*" is part of the string and must be scanned for "^".
  if (!inString_ && isSkippedLine(bytes)) return;
  const char* p = begin;
  while (p < end) {
    if (inString_) {
      const char* q = findByte(p, end, '^');
      // inString_ stays set, so the string goes on in the next line.
      if (!q) return;
      inString_ = false;
      p = q + 1;
      continue;
    }
    if (!inCommand_) {
      freeText(p, begin, end);
      continue;
    }
    switch (*p) {
      case ';':
        inCommand_ = false;
        ++p;
        break;
      case '^':
        inString_ = true;
        // The opening place is kept because a string left open is reported by finish(), when line_
        // has moved on.
        stringLine_ = line_;
        stringColumn_ = p - begin + 1;
        ++p;
        break;
      case '$': {
        const char* q = findByte(p + 1, end, '$');
        if (!q) {
          report(Problem::MacroNotClosed, p - begin + 1, 1);
          // The rest of the line belongs to the macro. inCommand_ stays set, so the command
          // continues on the next line.
          return;
        }
        p = q + 1;
        break;
      }
      case '!':
        // A new key takes over even though the old command has no ";". Nothing is reported for the
        // old one here, since startCommand() did that when it began.
        if (SyntaxChecker::keyIndex(p, end) >= 0) {
          startCommand(p, begin, end);
          p += 4;
        } else {
          ++p;
        }
        break;
      case ':':
        if (end - p >= 2 && isLetter(p[1])) {
          const char letter = p[1];
          // No letters means nothing is known about the key, so no letter is questioned. With A
          // and C allowed the bits are 101: ":C" tests 100 and passes, ":B" tests 010 and is
          // reported. A small letter is reported whenever the key has letters.
          if (keyLetters_ && !(isCapital(letter) && (keyLetters_ & (1u << (letter - 'A')))))
            report(Problem::UnknownLetter, p - begin + 2, 1, letter);
          p += 2;
        } else {
          ++p;
        }
        break;
      default:
        ++p;
    }
  }
}

// Moves p to the end of the line, past a key that starts a command, or past the begin word. Each
// call advances p, which the loop in line() relies on to end.
void CheckRun::freeText(const char*& p, const char* begin, const char* end) {
  if (!commandSeen_ && !beginWordSeen_) {
    // Before the first command: look for the begin word as a whole word. Free text only
    // starts here at the start of a line, so each word is met at its first byte.
    const std::string& word = checker_.beginWord_;
    while (p < end) {
      if (*p == '!' && SyntaxChecker::keyIndex(p, end) >= 0) {
        startCommand(p, begin, end);
        p += 4;
        return;
      }
      if (isWordByte(*p)) {
        const char* w = p;
        while (p < end && isWordByte(*p)) ++p;
        // The whole run of word bytes is compared, so with the begin word "XJQE" the text "XJQE2"
        // does not count.
        if (!word.empty() && equalsIgnoreCase(std::string_view(w, static_cast<size_t>(p - w)), word))
          beginWordSeen_ = true;
        if (beginWordSeen_) return;  // the rest of the line goes the quick way
        continue;
      }
      ++p;
    }
    return;
  }
  // Once a command or the begin word has been seen, just a key matters, so the search jumps from
  // "!" to "!".
  for (;;) {
    const char* q = findByte(p, end, '!');
    if (!q) {
      p = end;
      return;
    }
    if (SyntaxChecker::keyIndex(q, end) >= 0) {
      startCommand(q, begin, end);
      p = q + 4;
      return;
    }
    // Moves on by one byte because a key may start at the next one: in "!!!VR" the first "!" fails
    // and the second begins "!!VR".
    p = q + 1;
  }
}

// Requires that at points to a valid key, since the index is used unchecked. The reports below
// follow the order of the Problem values, which the header promises for problems at one place.
void CheckRun::startCommand(const char* at, const char* begin, const char* end) {
  const int index = SyntaxChecker::keyIndex(at, end);
  const std::uint32_t entry = checker_.keys_[static_cast<size_t>(index)];
  // Copied before any report, because report() takes the subject from key_.
  std::memcpy(key_, at, 4);
  keyLetters_ = entry & kLetterBits;
  inCommand_ = true;
  const long column = at - begin + 1;
  // An unknown key is reported just when the reference has some key of its kind. A checker built
  // without a database knows no kind and so reports none.
  if (!(entry & kKnown) && checker_.prefixKnown_[index / 676]) report(Problem::UnknownKey, column, 4);
  if (!commandCloses(at + 4, end)) report(Problem::NotClosed, column, 4);
  if (!commandSeen_) {
    // Set at the first command whatever its outcome, so a missing begin word is reported at most
    // once in a run.
    commandSeen_ = true;
    if (!beginWordSeen_ && !checker_.beginWord_.empty()) report(Problem::NoBeginWord, column, 4);
  }
}

// Works on a local string flag and leaves the state of the run alone, as line() will still scan
// the same bytes itself.
bool CheckRun::commandCloses(const char* from, const char* end) {
  bool inString = false;
  Scan s = scanForEnd(from, end, inString);
  if (s != Scan::Open) return s == Scan::Closed;
  lookahead_.start();
  std::string_view next;
  while (lookahead_.next(next)) {
    // The same test as in line(): a ";" in a remark between two lines of a command does not close
    // it.
    if (!inString && isSkippedLine(next)) continue;
    s = scanForEnd(next.data(), next.data() + next.size(), inString);
    if (s != Scan::Open) return s == Scan::Closed;
  }
  // The end of the text inside a string is the string's fault, not the command's.
  return inString;
}

void CheckRun::finish() {
  if (inString_) {
    // report() takes the line from line_, so it is set back to where the string opened.
    line_ = stringLine_;
    report(Problem::StringNotClosed, stringColumn_, 1);
    inString_ = false;
  }
  inCommand_ = false;
}

void CheckRun::report(Problem problem, long column, long length, char letter) {
  const CheckTexts& t = checker_.texts_;
  // The sink receives a reference to this one object, which the next report overwrites. A sink
  // that keeps diagnostics has to copy them, as CollectingSink does.
  Diagnostic& d = d_;
  d.line = line_;
  d.column = column;
  d.length = length;
  d.problem = problem;
  d.letter = letter;
  d.severity = problem == Problem::MacroNotClosed || problem == Problem::NoBeginWord ||
                       problem == Problem::UnknownLetter
                   ? Severity::Warning
                   : Severity::Error;
  // Strings and macros have no key to name, so their cases below clear this again.
  d.subject.assign(key_, 4);
  const std::string* tmpl = nullptr;
  switch (problem) {
    case Problem::UnknownKey:
      // The second byte picks the text; "?" and "$" both fall to the trigger text.
      tmpl = key_[1] == '!'   ? &t.unknownReceiver
             : key_[1] == '#' ? &t.unknownInstruction
                              : &t.unknownTrigger;
      break;
    case Problem::NotClosed: tmpl = &t.notClosed; break;
    case Problem::StringNotClosed: tmpl = &t.stringNotClosed; d.subject.clear(); break;
    case Problem::MacroNotClosed: tmpl = &t.macroNotClosed; d.subject.clear(); break;
    case Problem::NoBeginWord:
      tmpl = &t.noBeginWord;
      d.subject = checker_.beginWord_;
      break;
    case Problem::UnknownLetter: tmpl = &t.unknownLetter; break;
  }
  std::vector<TemplateArg> args{d.subject};
  if (letter) args.emplace_back(std::string(1, letter));
  d.message = formatTemplate(*tmpl, args);
  (d.severity == Severity::Error ? errors_ : warnings_)++;
  sink_.diagnostic(d);
}

}  // namespace klq::check
