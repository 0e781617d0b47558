#pragma once
// TSynKLQSyn: the line tokenizer that colours KLQ text.
//
// The editor hands it one line at a time (SetLine) and pulls tokens (Next) until the
// end-of-line token. Scanning is table driven: one method per byte value, shared
// character-class and hash tables, and a keyword table indexed by word hash; nothing
// is allocated per token. The only state carried from token to token and from line to
// line is the range.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace klq {

class Registry;
class CodePage;

enum TtkTokenKind {
  tkComment,
  tkSymbol,
  tkRemark,
  tkMacro,
  tkIdentifier,
  tkString,
  tkKey,
  tkNull,
  tkSpace,
  tkUnknown
};
constexpr int kTokenKindCount = 10;
// "tkComment", "tkSymbol", ...
const char* tokenKindName(TtkTokenKind kind);

enum TRangeState { rsUnknown, rsString, rsRemark };

// Colours are 24-bit RGB stored blue-green-red (red in the low byte).
constexpr std::uint32_t kColorNone = 0x1FFFFFFF;  // no colour of its own: the editor's shows
constexpr std::uint32_t rgbColor(int r, int g, int b) {
  return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
enum FontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TSynHighlighterAttributes {
  std::string Name;
  std::uint32_t Foreground = kColorNone;
  std::uint32_t Background = kColorNone;
  int Style = 0;  // FontStyleBit set
};

// The colouring facts, one row per token kind: its name, the attribute that paints it
// (nullptr: none), the settings value under the highlights key that keeps the
// attribute's colours (the subkey of that name), and the attribute's default colours.
// Kinds sharing an attribute repeat its defaults. The tokenizer, the editor's colouring
// and the settings dialog all read this table.
struct ColouringRow {
  TtkTokenKind kind;
  const char* kindName;
  const char* attribute;
  const char* settingsValue;
  std::uint32_t foreground;
  std::uint32_t background;
  int style;
  // The foreground the settings dialog's Default entry gives the attribute: its own
  // colour, except that strings, which have none, are offered navy.
  std::uint32_t dialogDefault;
};
std::span<const ColouringRow> colouringTable();
// The row of a token kind (every kind has one).
const ColouringRow& colouringRow(TtkTokenKind kind);

class TSynKLQSyn {
 public:
  // Where the scan of a line stands between two tokens: what the next token depends on.
  struct ScanState {
    int run = 0;  // character index of the next token
    TRangeState range = rsUnknown;
    TtkTokenKind last = tkNull;  // kind of the token before it
    bool sameAs(const ScanState& o) const { return range == o.range && last == o.last; }
  };

  // Filter given by every instance placed on a window.
  static constexpr const char* kWindowFilter = "Kalquen (KLQ) files (*.klq,*.klql)|*.KLQ;*.KLQL";

  TSynKLQSyn();
  TSynKLQSyn(const TSynKLQSyn&) = delete;
  TSynKLQSyn& operator=(const TSynKLQSyn&) = delete;

  // Starts a line (no line break in it; a zero byte ends it early). The text must stay
  // alive while its tokens are read. Does not touch the range.
  void SetLine(std::string_view line, int lineNumber);
  // Goes on with a line from a state taken on it by state(): `rest` holds the line's
  // characters from state.run on. No token looks back, so the tokens are those a scan
  // from the line's start gives, as long as the text before state.run (and the few
  // characters a token looks ahead) is unchanged.
  void ResumeLine(std::string_view rest, int lineNumber, const ScanState& state);
  // The state after the current token, from which the next one is read.
  ScanState state() const { return {Run, fRange, fTokenID}; }
  void Next();
  bool GetEol() const { return fTokenID == tkNull; }
  std::string_view GetToken() const {
    return std::string_view(fLine + (fTokenPos - fOrigin), static_cast<size_t>(Run - fTokenPos));
  }
  int GetTokenPos() const { return fTokenPos; }
  int GetTokenLen() const { return Run - fTokenPos; }
  TtkTokenKind GetTokenID() const { return fTokenID; }
  int GetTokenKind() const { return int(fTokenID); }
  // nullptr for the end-of-line token.
  const TSynHighlighterAttributes* GetTokenAttribute() const { return kindAttr_[fTokenID]; }
  TRangeState range() const { return fRange; }
  void ResetRange() { fRange = rsUnknown; }
  void SetRange(TRangeState range) { fRange = range; }

  // 0 comment, 1 identifier, 2 keyword, 3 string, 4 whitespace; nullptr otherwise.
  const TSynHighlighterAttributes* GetDefaultAttribute(int index) const;
  static bool IsIdentChar(unsigned char c);
  static std::string GetIdentChars();  // every identifier byte in ascending order
  static const char* GetLanguageName() { return "Kalquen"; }
  const std::string& DefaultFilter() const { return fDefaultFilter; }
  void SetDefaultFilter(std::string filter) { fDefaultFilter = std::move(filter); }

  // Double-byte lead bytes matter to one-byte unknown tokens; none by default.
  void SetCodePage(const CodePage* page) { fCodePage = page; }

  // The attribute list, sorted by name.
  int GetAttribCount() const { return 8; }
  TSynHighlighterAttributes& GetAttribute(int index) { return *sorted_[index]; }
  const TSynHighlighterAttributes& GetAttribute(int index) const { return *sorted_[index]; }

  TSynHighlighterAttributes CommentAttri, IdentifierAttri, KeyAttri, RemarkAttri, SpaceAttri,
      SymbolAttri, MacroAttri, StringAttri;

  // Restores every attribute to its default.
  void ResetAttributes();
  // Colours under `key` ("...\Settings\Hightlights"): one subkey per attribute name with
  // "Foreground", "Background", "Style". Loading walks the sorted list and stops at the
  // first missing subkey; an absent value keeps the current setting. False when the
  // key itself does not exist.
  bool LoadFromRegistry(const Registry& registry, std::string_view key);
  bool SaveToRegistry(Registry& registry, std::string_view key) const;

  // Bumped whenever an attribute changes through the load; the window side repaints.
  int changeCount() const { return changeCount_; }

 private:
  // The scanning method for a token's first byte.
  enum class Proc : std::uint8_t { Null, LF, CR, Symbol, Macro, Remark1, AUTO, Space, Ident, Unknown };
  using TIdentFuncTableFunc = TtkTokenKind (TSynKLQSyn::*)();

  unsigned char at(int i) const {
    return i < fLineLen ? static_cast<unsigned char>(fLine[i - fOrigin]) : 0;
  }
  void InitIdent();
  void MakeMethodTables();
  int KeyHash(int start);
  bool KeyComp(std::string_view key) const;
  TtkTokenKind IdentKind(int start);
  TtkTokenKind AltFunc();
  TtkTokenKind FuncXjqe();

  void NullProc();
  void SpaceProc();
  void CRProc();
  void LFProc();
  void UnknownProc();
  void IdentProc();
  void AUTOProc();
  void Remark1Proc();
  void MacroProc();
  void SymbolProc();
  void RemarkProc();
  void StringProc();

  TRangeState fRange = rsUnknown;
  const char* fLine = "";
  int fLineLen = 0;  // counted from the line's start
  int fOrigin = 0;   // character index of fLine[0] (a resumed line holds only its rest)
  int fLineNumber = 0;
  std::array<Proc, 256> fProcTable{};
  int Run = 0;
  int fStringLen = 0;
  int fToIdent = 0;
  int fTokenPos = 0;
  TtkTokenKind fTokenID = tkNull;
  std::array<TIdentFuncTableFunc, 148> fIdentFuncTable{};

  std::array<TSynHighlighterAttributes*, 8> sorted_{};
  std::array<const TSynHighlighterAttributes*, kTokenKindCount> kindAttr_{};
  std::string fDefaultFilter;
  const CodePage* fCodePage = nullptr;
  int changeCount_ = 0;
};

// The registry value that turns colouring on and off (default true).
constexpr const char* kHighlighterOnValue = "HighlighterOn";
// Where the editor keeps its colours (the key name is the stored one, spelling included).
constexpr const char* kHighlightsKey =
    "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings\\Hightlights";

}  // namespace klq
