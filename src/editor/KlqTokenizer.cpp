/*
 * Splits a script line into coloured tokens and holds the colours of each token kind. SetLine() or
 * ResumeLine() takes a line and scans its first token, and Next() scans each later one until the
 * kind is tkNull; a token is the bytes from fTokenPos up to Run. Next() first serves a string or
 * remark still open in fRange, and otherwise picks a scanning method by the byte at Run. These
 * methods share Run, fTokenID and fRange, so some depend on what the token before left there.
 * Colours start from one constant table and can be loaded from or saved to the registry.
 */
#include "editor/KlqTokenizer.h"

#include "editor/CodePage.h"
#include "platform/Registry.h"

namespace klq {
namespace {

// Shared by every instance, built once.
struct SharedTables {
  bool identifiers[256];  // A-Z, a-z, "_"
  // Digits count 0, so they add nothing to a word's sum: XJQE and XJQE1 differ only by the length
  // test in KeyComp.
  int hash[256];          // letter position regardless of case, 31 for "_"
  SharedTables() {
    for (int c = 0; c < 256; ++c) {
      identifiers[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
      if (c >= 'A' && c <= 'Z')
        hash[c] = c - 'A' + 1;
      else if (c >= 'a' && c <= 'z')
        hash[c] = c - 'a' + 1;
      else if (c == '_')
        hash[c] = 31;
      else
        hash[c] = 0;
    }
  }
};
const SharedTables& tables() {
  static const SharedTables t;
  return t;
}
const SharedTables& kTables = tables();

// Bytes that make up a word measured by KeyHash: digits, letters and "_".
inline bool isWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || kTables.identifiers[c];
}

inline bool isLineEnd(unsigned char c) { return c == 0 || c == 10 || c == 13; }

constexpr const char* kBeginWord = "XJQE";
// Must give the same letter values as SharedTables::hash, or KeyHash would miss the word's slot in
// fIdentFuncTable. XJQE is 24 + 10 + 17 + 5 = 56.
constexpr int hashOf(const char* s) {
  int h = 0;
  for (; *s; ++s) {
    const char c = *s;
    h += (c >= 'A' && c <= 'Z') ? c - 'A' + 1 : (c >= 'a' && c <= 'z') ? c - 'a' + 1 : c == '_' ? 31 : 0;
  }
  return h;
}
constexpr int kBeginWordHash = hashOf("XJQE");
static_assert(kBeginWordHash == 56);

constexpr std::uint32_t kNone = kColorNone;
// In token kind order.
constexpr ColouringRow kColouring[kTokenKindCount] = {
    {tkComment, "tkComment", "Comment", "Comment", rgbColor(192, 192, 192), kNone, 0, rgbColor(192, 192, 192)},
    {tkSymbol, "tkSymbol", "Symbol", "Symbol", rgbColor(0, 0, 0), kNone, fsBold, rgbColor(0, 0, 0)},
    {tkRemark, "tkRemark", "Remark", "Remark", rgbColor(0, 128, 0), kNone, fsItalic, rgbColor(0, 128, 0)},
    {tkMacro, "tkMacro", "Macro", "Macro", rgbColor(0, 0, 128), kNone, fsBold, rgbColor(0, 0, 128)},
    {tkIdentifier, "tkIdentifier", "Identifier", "Identifier", rgbColor(0, 0, 0), kNone, 0, rgbColor(0, 0, 0)},
    {tkString, "tkString", "String", "String", kNone, kNone, 0, rgbColor(0, 0, 128)},
    {tkKey, "tkKey", "Key", "Key", rgbColor(128, 0, 0), kNone, fsBold, rgbColor(128, 0, 0)},
    {tkNull, "tkNull", nullptr, nullptr, kNone, kNone, 0, kNone},
    {tkSpace, "tkSpace", "Space", "Space", kNone, kNone, 0, kNone},
    {tkUnknown, "tkUnknown", "Identifier", "Identifier", rgbColor(0, 0, 0), kNone, 0, rgbColor(0, 0, 0)},
};

}  // namespace

std::span<const ColouringRow> colouringTable() { return kColouring; }

// The kind is the index, with no range check, so it must be a kind of the table; tokenKindName
// also accepts other values.
const ColouringRow& colouringRow(TtkTokenKind kind) { return kColouring[kind]; }

const char* tokenKindName(TtkTokenKind kind) {
  return kind >= 0 && kind < kTokenKindCount ? kColouring[kind].kindName : "?";
}

TSynKLQSyn::TSynKLQSyn() {
  // Comes first because the loop below matches kinds to attributes by the names set here.
  ResetAttributes();
  // The attribute list, sorted by name.
  sorted_ = {&CommentAttri, &IdentifierAttri, &KeyAttri,    &MacroAttri,
             &RemarkAttri,  &SpaceAttri,      &StringAttri, &SymbolAttri};
  for (const ColouringRow& row : kColouring) {
    // tkNull names no attribute and keeps nullptr; tkUnknown names "Identifier" and so shares that
    // attribute with tkIdentifier.
    kindAttr_[row.kind] = nullptr;
    for (const TSynHighlighterAttributes* a : sorted_)
      if (row.attribute && a->Name == row.attribute) kindAttr_[row.kind] = a;
  }
  InitIdent();
  fRange = rsUnknown;
  MakeMethodTables();
  fDefaultFilter = "Kalquen (KLQ) files (*.klq)|*.KLQ";
}

// Assigns the attributes in place, so the pointers in sorted_ and kindAttr_ stay valid.
void TSynKLQSyn::ResetAttributes() {
  auto fromTable = [](TtkTokenKind kind) {
    const ColouringRow& r = kColouring[kind];
    return TSynHighlighterAttributes{r.attribute, r.foreground, r.background, r.style};
  };
  CommentAttri = fromTable(tkComment);
  RemarkAttri = fromTable(tkRemark);
  IdentifierAttri = fromTable(tkIdentifier);
  KeyAttri = fromTable(tkKey);
  SpaceAttri = fromTable(tkSpace);
  SymbolAttri = fromTable(tkSymbol);
  MacroAttri = fromTable(tkMacro);
  StringAttri = fromTable(tkString);
  ++changeCount_;
}

void TSynKLQSyn::InitIdent() {
  for (auto& f : fIdentFuncTable) f = &TSynKLQSyn::AltFunc;
  // Other words can add up to 56 too, EQJX for one, so this slot's method still compares the
  // letters.
  fIdentFuncTable[kBeginWordHash] = &TSynKLQSyn::FuncXjqe;
}

void TSynKLQSyn::MakeMethodTables() {
  for (int c = 0; c < 256; ++c) {
    Proc p;
    // Digits and bytes above 127 are among those that fall to Unknown, so 12ab gives the tokens 1,
    // 2 and ab.
    switch (c) {
      case 0: p = Proc::Null; break;
      case 10: p = Proc::LF; break;
      case 13: p = Proc::CR; break;
      case '!': case '%': case '&': case '+': case '-': case '/': case ':': case ';':
      case '?': case '@': case '|':
        p = Proc::Symbol;
        break;
      case '$': p = Proc::Macro; break;
      case '*': p = Proc::Remark1; break;
      case 'A': p = Proc::AUTO; break;
      default:
        if (c <= 32)
          p = Proc::Space;
        else if ((c >= 'B' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'))
          p = Proc::Ident;
        else
          p = Proc::Unknown;
    }
    fProcTable[c] = p;
  }
}

// fRange is not reset, so a string left open by the line scanned before goes on here; a caller
// that jumps to another line has to set the range first.
void TSynKLQSyn::SetLine(std::string_view line, int lineNumber) {
  fLine = line.data();
  fLineLen = static_cast<int>(line.size());
  fOrigin = 0;
  fLineNumber = lineNumber;
  Run = 0;
  Next();
}

void TSynKLQSyn::ResumeLine(std::string_view rest, int lineNumber, const ScanState& state) {
  fLine = rest.data();
  // Positions stay counted from the start of the whole line: with state.run 1000 and 50 bytes in
  // `rest`, fLineLen is 1050. The Run == 0 tests thus still mean the real line start.
  fOrigin = state.run;
  fLineLen = state.run + static_cast<int>(rest.size());
  fLineNumber = lineNumber;
  Run = state.run;
  fRange = state.range;
  // SymbolProc reads the kind of the token before when it meets a "!", so it is restored along
  // with the range.
  fTokenID = state.last;
  Next();
}

[[gnu::flatten]] void TSynKLQSyn::Next() {
  fTokenPos = Run;
  switch (fRange) {
    case rsString: StringProc(); return;
    case rsRemark: RemarkProc(); return;
    default: break;
  }
  // A switch rather than a table of member functions, so that the scanning methods can
  // be inlined here.
  switch (fProcTable[at(Run)]) {
    case Proc::Null: NullProc(); break;
    case Proc::LF: LFProc(); break;
    case Proc::CR: CRProc(); break;
    case Proc::Symbol: SymbolProc(); break;
    case Proc::Macro: MacroProc(); break;
    case Proc::Remark1: Remark1Proc(); break;
    case Proc::AUTO: AUTOProc(); break;
    case Proc::Space: SpaceProc(); break;
    case Proc::Ident: IdentProc(); break;
    case Proc::Unknown: UnknownProc(); break;
  }
}

// --- keywords ---------------------------------------------------------------------------

int TSynKLQSyn::KeyHash(int start) {
  int h = 0;
  int i = start;
  while (isWordByte(at(i))) {
    h += kTables.hash[at(i)];
    ++i;
  }
  // Left for KeyComp and IdentProc, which work on the word measured last.
  fToIdent = start;
  fStringLen = i - start;
  return h;
}

// Compares letter values instead of bytes, so case is ignored and xjqe matches.
bool TSynKLQSyn::KeyComp(std::string_view key) const {
  if (static_cast<int>(key.size()) != fStringLen) return false;
  for (int i = 0; i < fStringLen; ++i)
    if (kTables.hash[static_cast<unsigned char>(key[i])] != kTables.hash[at(fToIdent + i)])
      return false;
  return true;
}

TtkTokenKind TSynKLQSyn::AltFunc() { return tkIdentifier; }
TtkTokenKind TSynKLQSyn::FuncXjqe() { return KeyComp(kBeginWord) ? tkKey : tkIdentifier; }

TtkTokenKind TSynKLQSyn::IdentKind(int start) {
  const int h = KeyHash(start);
  // The sum grows with the word and can pass the end of the table; such a word cannot be the key
  // word.
  if (h >= static_cast<int>(fIdentFuncTable.size())) return tkIdentifier;
  return (this->*fIdentFuncTable[h])();
}

// --- scanning methods -------------------------------------------------------------------

void TSynKLQSyn::NullProc() { fTokenID = tkNull; }

void TSynKLQSyn::SpaceProc() {
  fTokenID = tkSpace;
  ++Run;
  for (;;) {
    const unsigned char c = at(Run);
    if (c == 0 || c > 32 || c == 10 || c == 13) break;
    ++Run;
  }
}

void TSynKLQSyn::CRProc() {
  fTokenID = tkSpace;
  ++Run;
  if (at(Run) == 10) ++Run;
}

void TSynKLQSyn::LFProc() {
  fTokenID = tkSpace;
  ++Run;
}

void TSynKLQSyn::UnknownProc() {
  fTokenID = tkIdentifier;
  const unsigned char c = at(Run);
  ++Run;
  // The second byte of a double-byte character can equal an ASCII letter or "|", which would start
  // a token of its own, so it is taken with its lead byte. A lead byte that ends the line stays
  // single.
  if (fCodePage && fCodePage->isLeadByte(c) && Run < fLineLen && at(Run) != 0) ++Run;
}

void TSynKLQSyn::IdentProc() {
  fTokenID = IdentKind(Run);
  Run += fStringLen;
  while (kTables.identifiers[at(Run)]) ++Run;
}

void TSynKLQSyn::AUTOProc() {
  // Only a capital AUTO_ at the line start turns the whole line into a comment. Any other "A" is a
  // token by itself: Abc gives A and bc.
  if (Run == 0 && at(1) == 'U' && at(2) == 'T' && at(3) == 'O' && at(4) == '_') {
    fTokenID = tkComment;
    while (!isLineEnd(at(Run))) ++Run;
  } else {
    fTokenID = tkIdentifier;
    ++Run;
  }
}

void TSynKLQSyn::Remark1Proc() {
  if (Run == 0) {
    fTokenID = tkRemark;
    while (!isLineEnd(at(Run))) ++Run;
  } else {
    fTokenID = tkSymbol;
    ++Run;
  }
}

void TSynKLQSyn::MacroProc() {
  fTokenID = tkMacro;
  ++Run;
  // Three "$" open a macro as a unit, so that the second is not taken for the closing one: $$$x$
  // is one token, as is $x$. An unclosed macro stops at the line end.
  if (at(Run) == '$' && at(Run + 1) == '$') Run += 2;
  for (;;) {
    const unsigned char c = at(Run);
    if (isLineEnd(c)) break;
    ++Run;
    if (c == '$') break;
  }
}

void TSynKLQSyn::SymbolProc() {
  const unsigned char c = at(Run);
  if (c == ';') {
    fTokenID = Run == 0 ? tkRemark : tkSymbol;
    ++Run;
    // This token is the ";" alone; the range sends the next call to RemarkProc for the text. So
    // x;note! gives x, ;, note and !.
    fRange = rsRemark;
    return;
  }
  if (c == '!') {
    const unsigned char n = at(Run + 1);
    const unsigned char a = at(Run + 2);
    const unsigned char b = at(Run + 3);
    // Tested before the comment case, so a form like !!AB is a four-byte key token even where its
    // first "!" ends a remark.
    if ((n == '!' || n == '?' || n == '#' || n == '$') && a >= 'A' && a <= 'Z' && b >= 'A' && b <= 'Z') {
      fTokenID = tkKey;
      Run += 4;
    } else {
      // A "!" that closes a ";" comment keeps the comment's colour.
      fTokenID = fTokenID == tkRemark ? tkRemark : tkIdentifier;
      ++Run;
    }
    return;
  }
  fTokenID = Run == 0 ? tkIdentifier : tkSymbol;
  ++Run;
}

void TSynKLQSyn::RemarkProc() {
  fTokenID = tkRemark;
  for (;;) {
    const unsigned char c = at(Run);
    if (isLineEnd(c) || c == '!') break;
    ++Run;
  }
  // Resetting the range keeps a remark within its line, and lets scanning move on when the remark
  // is empty, as in ";!". The "!" is left for SymbolProc, which finds tkRemark in fTokenID.
  fRange = rsUnknown;
}

void TSynKLQSyn::StringProc() {
  const unsigned char c = at(Run);
  // Without this test an open string would yield empty tkString tokens for ever at the line end.
  // fRange stays rsString for the next line.
  if (c == 0) {
    NullProc();
    return;
  }
  fTokenID = tkString;
  if (c == '^') {
    ++Run;
    fRange = rsUnknown;
    return;
  }
  for (;;) {
    const unsigned char d = at(Run);
    if (d == 0) break;  // the string goes on in the next line
    ++Run;
    if (d == '^') {
      fRange = rsUnknown;
      break;
    }
  }
}

// --- attributes -------------------------------------------------------------------------

const TSynHighlighterAttributes* TSynKLQSyn::GetDefaultAttribute(int index) const {
  switch (index) {
    case 0: return &CommentAttri;
    case 1: return &IdentifierAttri;
    case 2: return &KeyAttri;
    case 3: return &StringAttri;
    case 4: return &SpaceAttri;
    default: return nullptr;
  }
}

// Wider than the scanner's word test: bytes from 192 up, bar two, count here, while Next() gives
// them to UnknownProc.
bool TSynKLQSyn::IsIdentChar(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
         (c >= 192 && c != 215 && c != 247);
}

std::string TSynKLQSyn::GetIdentChars() {
  std::string s;
  for (int c = 1; c < 256; ++c)
    if (IsIdentChar(static_cast<unsigned char>(c))) s += char(c);
  return s;
}

bool TSynKLQSyn::LoadFromRegistry(const Registry& registry, std::string_view key) {
  if (!registry.keyExists(key)) return false;
  const std::string base(key);
  for (auto* attr : sorted_) {
    const std::string sub = base + "\\" + attr->Name;
    // The first missing subkey ends the reading: without "Key", Comment and Identifier are loaded,
    // the later attributes keep their values, and the result is still true.
    if (!registry.keyExists(sub)) break;
    if (auto v = registry.readInt32(sub, "Foreground")) attr->Foreground = static_cast<std::uint32_t>(*v);
    if (auto v = registry.readInt32(sub, "Background")) attr->Background = static_cast<std::uint32_t>(*v);
    if (auto v = registry.readInt32(sub, "Style")) attr->Style = *v & 0xF;
    ++changeCount_;
  }
  return true;
}

bool TSynKLQSyn::SaveToRegistry(Registry& registry, std::string_view key) const {
  const std::string base(key);
  bool ok = true;
  for (const auto* attr : sorted_) {
    const std::string sub = base + "\\" + attr->Name;
    // The write stands before "&& ok" so that it runs even after an earlier one has failed.
    ok = registry.writeInt32(sub, "Foreground", static_cast<std::int32_t>(attr->Foreground)) && ok;
    ok = registry.writeInt32(sub, "Background", static_cast<std::int32_t>(attr->Background)) && ok;
    ok = registry.writeInt32(sub, "Style", attr->Style) && ok;
  }
  return ok;
}

}  // namespace klq
