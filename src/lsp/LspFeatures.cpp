/*
 * Answers the language server's completion, hover, semantic token, symbol and folding requests
 * from an open document and the reference database. LspFeatures::request picks the method and
 * finds the document; the work is done in Data, which indexes the database by command key when it
 * is built. Completion and hover look at a single line of bytes, while the other three run the
 * tokenizer over the whole document. Results are worked out in byte offsets and turned into the
 * client's units through LspDocument before they go into an answer.
 */
#include "lsp/LspFeatures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cctype>
#include <map>

#include "editor/CodePage.h"
#include "editor/KlqTokenizer.h"
#include "platform/Text.h"
#include "syntax/Description.h"
#include "syntax/ReferenceDatabase.h"

namespace klq::lsp {

using json = nlohmann::json;

namespace {

// Completion item kinds of the protocol.
constexpr int kKindProperty = 10;
constexpr int kKindKeyword = 14;
constexpr int kKindSnippet = 15;
constexpr int kKindEvent = 24;  // symbol kind

// The semantic token legend, and each tokenizer kind's place in it (-1: not coloured).
const char* const kLegend[] = {"keyword", "comment", "macro", "string", "operator", "property"};
// The numbers are positions in kLegend, which addCapabilities sends to the client, so a change of
// order must be made in both places.
int legendIndex(TtkTokenKind kind) {
  switch (kind) {
    case tkKey: return 0;
    case tkRemark: return 1;
    case tkMacro: return 2;
    case tkString: return 3;
    case tkSymbol: return 4;
    case tkComment: return 5;
    default: return -1;
  }
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
// True when a four-character key starts at i: an exclamation mark, one of the four second
// characters, then two ASCII capitals, as in "!?AB". The length test comes first so that the
// indexing stays inside the text.
bool isKeyAt(std::string_view s, std::size_t i) {
  return i + 4 <= s.size() && s[i] == '!' && std::string_view("!?#$").find(s[i + 1]) != std::string_view::npos &&
         s[i + 1] != '\0' && isUpper(s[i + 2]) && isUpper(s[i + 3]);
}

// A CR is dropped only when an LF follows it; a lone CR is kept.
std::string crlfToLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

long numberOf(const json& object, const char* name) {
  const json& v = object.at(name);
  if (!v.is_number_integer() && !v.is_number_unsigned()) throw json::type_error::create(302, std::string(name) + " is no integer", &v);
  const long long n = v.get<long long>();
  return n < 0 ? 0 : n > (1LL << 40) ? (1L << 40) : static_cast<long>(n);
}

Position positionOf(const json& params) {
  const json& p = params.at("position");
  return {numberOf(p, "line"), numberOf(p, "character")};
}

json at(Position p) { return {{"line", p.line}, {"character", p.character}}; }

// The start of the command whose key is the last one on the line before `offset`, when no
// ";" outside strings closes it before `offset`; npos otherwise.
std::size_t openCommandBefore(std::string_view line, std::size_t offset) {
  // Offset of the last key seen, cleared by a ";" outside a string. The scan begins at the line's
  // start, so a command opened on an earlier line is not found. In "!!AB1:C^x;y^" the ";" lies
  // between two "^" and leaves the key at 0.
  std::size_t key = std::string_view::npos;
  bool inString = false;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    const char c = line[i];
    if (inString) {
      inString = c != '^';
    } else if (isKeyAt(line, i)) {
      key = i;
      // Together with the loop's own step this passes the four characters of the key.
      i += 3;
    } else if (key != std::string_view::npos && c == '^') {
      inString = true;
    } else if (c == ';') {
      key = std::string_view::npos;
    }
  }
  return key;
}

}  // namespace

// The state behind the feature requests: the key index filled by the constructor, a completion
// list built on first use, and one tokenizer reused by the document walks. The const methods
// change the last two, so calls on the same object must not overlap between threads.
struct LspFeatures::Data {
  // Held by reference, so the knowledge must outlive this object.
  const LspKnowledge& knowledge;
  struct Item {
    syntax::Kind kind;
    long n;
  };
  // The transparent comparison lets find take a string_view of the line without building a string.
  std::map<std::string, std::vector<Item>, std::less<>> keys;  // key -> its items in order
  mutable std::optional<json> staticItems;  // the fast insert list and the three lists
  mutable TSynKLQSyn tokenizer;

  // Items are gathered kind by kind and by rising number, which fixes their order under a key.
  // Without a database or listLines the index stays empty; entries whose value does not begin with
  // a key are left out.
  explicit Data(const LspKnowledge& k) : knowledge(k) {
    if (!k.db) return;
    for (int kind = 0; kind < syntax::kKindCount; ++kind) {
      const std::string word = syntax::kindWord(static_cast<syntax::Kind>(kind));
      const std::size_t count = k.listLines ? k.listLines(word) : 0;
      for (std::size_t n = 0; n < count; ++n) {
        const std::string value = k.db->value(word + std::to_string(n));
        if (isKeyAt(value, 0)) keys[value.substr(0, 4)].push_back({static_cast<syntax::Kind>(kind), static_cast<long>(n)});
      }
    }
  }

  const CodePage& page() const { return *knowledge.page; }
  std::string utf8(std::string_view bytes) const { return page().toUtf8(bytes); }

  // Needs a database, which the callers have checked for. The conversion to UTF-8 comes last, so
  // the steps before it work on code page bytes.
  std::string describe(const std::string& entry) const {
    syntax::DescriptionOptions options;
    options.withPictures = true;
    options.illustrating = true;
    options.formatLinking = true;
    return utf8(crlfToLf(unescape(syntax::composeDescription(*knowledge.db, entry, options).text)));
  }

  // The options of a key's items, own before common: their entry names and texts.
  std::vector<std::pair<std::string, std::string>> optionsOf(std::string_view key) const {
    std::vector<std::pair<std::string, std::string>> out;
    const auto it = keys.find(key);
    if (it == keys.end() || !knowledge.listLines) return out;
    const syntax::ReferenceDatabase& db = *knowledge.db;
    std::vector<std::string> common;  // kinds whose common options apply
    for (const Item& item : it->second) {
      const std::string word = syntax::kindWord(item.kind);
      if (!equalsIgnoreCase(db.value(word + "_IsOptions"), "YES")) continue;
      const std::string prefix = word + std::to_string(item.n) + "_Option";
      const std::size_t count = knowledge.listLines(prefix);
      for (std::size_t m = 0; m < count; ++m) {
        // An empty option is skipped but its number is still used up, so the returned entry name
        // keeps pointing at the right description.
        std::string value = db.value(prefix + std::to_string(m));
        if (!value.empty()) out.emplace_back(prefix + std::to_string(m), std::move(value));
      }
      // Common options apply from a given item number on: with a first number of 3, item 2 does
      // not bring them in and item 5 does. When the setting is not a plain number, none are added.
      // The search in common keeps a kind from being listed twice when several of its items share
      // the key.
      int first = 0;
      if (syntax::isDigitsOnly(db.value(word + "_1stItemForCommonOptions"), &first) && item.n >= first &&
          std::find(common.begin(), common.end(), word) == common.end())
        common.push_back(word);
    }
    for (const std::string& word : common) {
      const std::string prefix = word + "_CommonOption";
      const std::size_t count = knowledge.listLines(prefix);
      for (std::size_t m = 0; m < count; ++m) {
        std::string value = db.value(prefix + std::to_string(m));
        if (!value.empty()) out.emplace_back(prefix + std::to_string(m), std::move(value));
      }
    }
    return out;
  }

  // Composes a description for each database item, which is too much work for every keystroke, so
  // the finished array is kept and returned by reference. Later changes to the knowledge do not
  // show up in it.
  const json& listItems() const {
    if (staticItems) return *staticItems;
    json items = json::array();
    std::size_t order = 0;
    // Clients sort by this text, so the number is padded to keep 2 ahead of 10. The counter runs
    // on across groups: after three insert entries the first database item gets "200000003".
    const auto sortText = [&](int group) {
      char text[24];
      std::snprintf(text, sizeof text, "%d%08zu", group, order++);
      return std::string(text);
    };
    for (const FastInsertEntry& e : knowledge.insertList) {
      // The caption is what follows the first tab; when nothing follows it, the whole shown text
      // is the label.
      const std::size_t tab = e.shown.find('\t');
      std::string caption = tab == std::string::npos ? e.shown : e.shown.substr(tab + 1);
      items.push_back({{"label", utf8(caption.empty() ? e.shown : caption)},
                       {"insertText", utf8(e.insert)},
                       {"insertTextFormat", 1},
                       {"kind", kKindSnippet},
                       {"sortText", sortText(1)}});
    }
    if (knowledge.db) {
      for (int kind = 0; kind < syntax::kKindCount; ++kind) {
        const std::string word = syntax::kindWord(static_cast<syntax::Kind>(kind));
        const auto& lines = knowledge.db->lists[static_cast<std::size_t>(syntax::itemList(static_cast<syntax::Kind>(kind)))];
        for (std::size_t n = 0; n < lines.size(); ++n) {
          // The row number in the list is also the number in the entry name, so label, inserted
          // text and description agree only while the lists and the entries are in step.
          const std::string entry = word + std::to_string(n);
          items.push_back({{"label", utf8(lines[n])},
                           {"insertText", utf8(knowledge.db->value(entry))},
                           {"insertTextFormat", 1},
                           {"kind", kKindKeyword},
                           {"documentation", describe(entry)},
                           {"sortText", sortText(2)}});
        }
      }
    }
    staticItems = std::move(items);
    return *staticItems;
  }

  json completion(const LspDocument& doc, Position p) const {
    const std::size_t offset = doc.offsetOf(p);
    const std::size_t start = doc.lineStart(p.line);
    const std::string_view line(doc.bytes().data() + start, doc.lineEnd(p.line) - start);
    const std::size_t inLine = offset - start;
    json items = json::array();
    // After a receiver's ":" (or in the letter just typed after it): the key's options first.
    std::size_t colon = inLine;
    while (colon > 0 && isUpper(line[colon - 1]) && inLine - colon < 1) --colon;
    // In "!!AB1:C" with the cursor at 7, the loop above steps back over the C to 6 and finds the
    // ":" at 5. The search for the open command then covers the bytes before 5 and gives key 0, so
    // the options of "!!AB" are offered.
    if (knowledge.db && colon > 0 && line[colon - 1] == ':') {
      const std::size_t key = openCommandBefore(line, colon - 1);
      if (key != std::string_view::npos) {
        std::size_t order = 0;
        for (const auto& [entry, value] : optionsOf(line.substr(key, 4))) {
          char sort[24];
          // The leading 0 sorts the key's options ahead of groups 1 and 2 from listItems.
          std::snprintf(sort, sizeof sort, "0%08zu", order++);
          items.push_back({{"label", utf8(value)},
                           {"insertText", utf8(value)},
                           {"insertTextFormat", 1},
                           {"kind", kKindProperty},
                           {"documentation", describe(entry)},
                           {"sortText", sort}});
        }
      }
    }
    const json& rest = listItems();
    // Copied, not moved, because the cached list serves later requests too.
    items.insert(items.end(), rest.begin(), rest.end());
    return {{"isIncomplete", false}, {"items", std::move(items)}};
  }

  json hover(const LspDocument& doc, Position p) const {
    if (!knowledge.db) return nullptr;
    const std::size_t offset = doc.offsetOf(p);
    const std::size_t start = doc.lineStart(p.line);
    const std::string_view line(doc.bytes().data() + start, doc.lineEnd(p.line) - start);
    const std::size_t i = offset - start;
    const auto answer = [&](const std::string& text, std::size_t from, std::size_t to) -> json {
      // The range lies within one line, so its end is the start plus the units of the bytes it
      // covers.
      Position a = doc.positionOf(start + from), b = a;
      for (std::size_t k = start + from; k < start + to; ++k) b.character += doc.unitsAt(k);
      return {{"contents", {{"kind", "plaintext"}, {"value", text}}}, {"range", {{"start", at(a)}, {"end", at(b)}}}};
    };
    // A key under the position.
    for (std::size_t s = i >= 3 ? i - 3 : 0; s <= i && s < line.size(); ++s) {
      if (!isKeyAt(line, s)) continue;
      const auto it = keys.find(line.substr(s, 4));
      // A key with no entry ends the search with no hover; the command letter below is not tried.
      if (it == keys.end()) return nullptr;
      // Several entries may share a key; the first by kind and number describes it.
      const Item& item = it->second.front();
      return answer(describe(syntax::kindWord(item.kind) + std::to_string(item.n)), s, s + 4);
    }
    // A command letter: ":" and a letter inside a command.
    if (i < line.size() && i > 0 && line[i - 1] == ':' && std::isalpha(static_cast<unsigned char>(line[i]))) {
      const std::size_t key = openCommandBefore(line, i - 1);
      if (key == std::string_view::npos) return nullptr;
      // Own options come before common ones, so an own option wins when both begin with this
      // letter. The comparison respects case.
      for (const auto& [entry, value] : optionsOf(line.substr(key, 4)))
        if (!value.empty() && value[0] == line[i]) return answer(describe(entry), i, i + 1);
    }
    return nullptr;
  }

  // Calls f(line, byteInLine, length, kind) for every token of the document.
  template <typename F>
  void eachToken(const LspDocument& doc, F&& f) const {
    // Reset once for the document and not for each line; the lines are then fed in order from 0.
    tokenizer.ResetRange();
    for (long l = 0; l < doc.lineCount(); ++l) {
      const std::size_t start = doc.lineStart(l);
      const std::string_view line(doc.bytes().data() + start, doc.lineEnd(l) - start);
      tokenizer.SetLine(line, static_cast<int>(l));
      for (; !tokenizer.GetEol(); tokenizer.Next()) {
        if (tokenizer.GetTokenLen() > 0)
          f(l, static_cast<std::size_t>(tokenizer.GetTokenPos()), static_cast<std::size_t>(tokenizer.GetTokenLen()),
            tokenizer.GetTokenID());
      }
    }
  }

  // Written as text: a large document has millions of numbers.
  std::string semanticTokens(const LspDocument& doc) const {
    std::string out = "{\"data\":[";
    char number[24];
    const auto put = [&](long v) {
      const auto r = std::to_chars(number, number + sizeof number, v);
      out.append(number, r.ptr);
      out += ',';
    };
    long lastLine = 0, lastChar = 0;
    long curLine = -1, unitsTo = 0;
    std::size_t walked = 0;
    eachToken(doc, [&](long l, std::size_t pos, std::size_t len, TtkTokenKind kind) {
      const std::size_t start = doc.lineStart(l);
      if (l != curLine) {
        curLine = l;
        unitsTo = 0;
        walked = 0;
      }
      // Goes on from where the last token's walk stopped, so the bytes before a token are not
      // counted again for each one. This relies on tokens arriving in rising order within a line.
      for (; walked < pos; ++walked) unitsTo += doc.unitsAt(start + walked);
      const int type = legendIndex(kind);
      // Uncoloured tokens leave before lastLine and lastChar change, so the next step is still
      // measured from a token the client has received.
      if (type < 0) return;
      long length = 0;
      for (std::size_t k = 0; k < len; ++k) length += doc.unitsAt(start + pos + k);
      put(l - lastLine);
      put(l == lastLine ? unitsTo - lastChar : unitsTo);
      put(length);
      put(type);
      put(0);
      lastLine = l;
      lastChar = unitsTo;
    });
    // Without tokens the last character is "[", and the result is an empty array.
    if (out.back() == ',') out.pop_back();
    out += "]}";
    return out;
  }

  struct Section {
    long line;
    std::size_t pos;  // byte of the key in its line
  };
  // Finds the keys that open a section, those with "?" or "$" as second character, in document
  // order. lastLineOf relies on that order.
  std::vector<Section> sections(const LspDocument& doc) const {
    std::vector<Section> out;
    eachToken(doc, [&](long l, std::size_t pos, std::size_t len, TtkTokenKind kind) {
      if (kind != tkKey || len < 2) return;
      const char c = doc.bytes()[doc.lineStart(l) + pos + 1];
      if (c == '?' || c == '$') out.push_back({l, pos});
    });
    return out;
  }

  long lastLineOf(const std::vector<Section>& s, std::size_t k, const LspDocument& doc) const {
    if (k + 1 < s.size()) return std::max(s[k].line, s[k + 1].line - 1);
    return doc.lineCount() - 1;
  }

  json documentSymbols(const LspDocument& doc) const {
    const auto s = sections(doc);
    json out = json::array();
    for (std::size_t k = 0; k < s.size(); ++k) {
      const std::size_t start = doc.lineStart(s[k].line);
      const std::string_view line(doc.bytes().data() + start, doc.lineEnd(s[k].line) - start);
      // The symbol's name runs from the key through the first ";" after it, or to the end of the
      // line when there is none.
      const std::size_t semicolon = line.find(';', s[k].pos);
      const std::string_view name = line.substr(s[k].pos, semicolon == std::string_view::npos ? std::string_view::npos
                                                                                                : semicolon + 1 - s[k].pos);
      const Position from = doc.positionOf(start + s[k].pos);
      Position keyEnd = from;
      for (std::size_t i = 0; i < 4; ++i) keyEnd.character += doc.unitsAt(start + s[k].pos + i);
      const long last = lastLineOf(s, k, doc);
      // lineEnd leaves out the line break, so the range stops after the last character of the
      // section.
      const Position to = doc.positionOf(doc.lineEnd(last));
      out.push_back({{"name", utf8(name)},
                     {"kind", kKindEvent},
                     {"range", {{"start", at(from)}, {"end", at(to)}}},
                     {"selectionRange", {{"start", at(from)}, {"end", at(keyEnd)}}}});
    }
    return out;
  }

  json foldingRanges(const LspDocument& doc) const {
    const auto s = sections(doc);
    json out = json::array();
    for (std::size_t k = 0; k < s.size(); ++k) {
      const long last = lastLineOf(s, k, doc);
      // A section that stays on one line has nothing to fold and is left out.
      if (last > s[k].line) out.push_back({{"startLine", s[k].line}, {"endLine", last}});
    }
    return out;
  }
};

LspFeatures::LspFeatures(const LspKnowledge& knowledge) : data_(new Data(knowledge)) {}
LspFeatures::~LspFeatures() = default;

// Adds its entries to the object passed in and leaves other members alone. Tokens are offered for
// whole documents only, which matches the single semantic token method that request accepts.
void LspFeatures::addCapabilities(json& c) const {
  c["completionProvider"] = {{"triggerCharacters", {"!", ":", "$"}}};
  c["hoverProvider"] = true;
  c["semanticTokensProvider"] = {{"legend", {{"tokenTypes", kLegend}, {"tokenModifiers", json::array()}}},
                                 {"full", true}};
  c["documentSymbolProvider"] = true;
  c["foldingRangeProvider"] = true;
}

std::optional<LspFeatures::Answer> LspFeatures::request(const std::string& method, const json& params,
                                         const FindDocument& find) const {
  const bool known = method == "textDocument/completion" || method == "textDocument/hover" ||
                     method == "textDocument/semanticTokens/full" || method == "textDocument/documentSymbol" ||
                     method == "textDocument/foldingRange";
  // An empty optional tells the caller that the method is not handled here, which differs from an
  // answer holding null. The document is not looked up in that case.
  if (!known) return std::nullopt;
  const LspDocument* doc = find(params);
  if (method == "textDocument/completion") {
    const Position p = positionOf(params);
    // Without a document the general lists are still offered, as they do not depend on its text.
    if (!doc) return Answer{json{{"isIncomplete", false}, {"items", data_->listItems()}}, {}};
    return Answer{data_->completion(*doc, p), {}};
  }
  if (method == "textDocument/hover") {
    // Read even when there is no document, so a request with a malformed position throws either
    // way.
    const Position p = positionOf(params);
    return Answer{doc ? data_->hover(*doc, p) : json(nullptr), {}};
  }
  // The empty answer keeps the shape of the method's result: an object with a data array for
  // tokens, a plain array for symbols and folding.
  if (!doc) return Answer{method == "textDocument/semanticTokens/full" ? json{{"data", json::array()}} : json::array(), {}};
  // The tokens are already JSON text and go in the answer's second field, with null in the first;
  // the other methods fill the first and leave the second empty.
  if (method == "textDocument/semanticTokens/full") return Answer{nullptr, data_->semanticTokens(*doc)};
  if (method == "textDocument/documentSymbol") return Answer{data_->documentSymbols(*doc), {}};
  return Answer{data_->foldingRanges(*doc), {}};
}

}  // namespace klq::lsp
