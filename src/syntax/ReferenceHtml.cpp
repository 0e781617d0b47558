/*
 * Builds a browsable HTML reference from a loaded database and can write it to a folder or look up
 * an entry by its text. The constructor does the whole build, so the pages and entries are a
 * snapshot: later changes to the database do not reach them. One pass over the three kinds and
 * then the formats feeds each entry to its page body, the entry list and the contents together,
 * which keeps anchors and links in step. The index is composed last, from the finished contents,
 * and put in front.
 */
#include "syntax/ReferenceHtml.h"

#include <filesystem>

#include "editor/CodePage.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "syntax/Description.h"
#include "syntax/SyntaxLoader.h"

namespace klq::syntax {

namespace {

// Indexed by the Kind value, so the order must stay. pageHead spells the same names in its
// navigation links; a renamed page has to change in both places.
const char* kKindPages[kKindCount] = {"triggers.html", "receivers.html", "instructions.html"};
constexpr const char* kFormatsPage = "formats.html";

// Folds A to Z alone and leaves other bytes as they are, since the texts may be in any document
// code page.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

// A description as HTML: escaped, its line breaks kept (the page shows it pre-wrapped).
std::string descriptionHtml(const std::string& escaped) {
  std::string text = unescape(escaped);
  std::string out;
  out.reserve(text.size());
  // Drops a CR that stands before a LF, so "a\r\nb" becomes "a\nb"; a lone CR stays. Escaping
  // comes after unescape() so that a "<" it yields is escaped too.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return htmlEscape(out);
}

}  // namespace

// Covers both quote characters as well, so the result fits in element text and in quoted
// attributes such as the ids and links below.
std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

ReferenceHtml::ReferenceHtml(const ReferenceDatabase& db, ReferenceHtmlOptions options)
    : db_(db), options_(std::move(options)) {
  build();
}

std::string ReferenceHtml::pageHead(const std::string& title) const {
  // The texts are written byte for byte, so the declared charset has to be the one they are stored
  // in; an empty option falls back to the standard code page.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"" + htmlEscape(options_.charset.empty() ? CodePage::standard().name() : options_.charset) +
         "\">\n<title>" + htmlEscape(title) +
         "</title>\n<style>\n"
         "body { font-family: sans-serif; margin: 1em 2em; line-height: 1.4; }\n"
         "nav { margin-bottom: 1em; }\n"
         "section { border-top: 1px solid #ccc; padding: 0.3em 0; }\n"
         "h3 { margin: 0.4em 0 0.2em; font-size: 1em; }\n"
         "code, .description { font-family: monospace; }\n"
         ".description { white-space: pre-wrap; margin: 0.3em 0 0.3em 1em; }\n"
         "</style>\n</head>\n<body>\n<nav><a href=\"index.html\">Contents</a> | <a href=\"triggers.html\">"
         "Triggers</a> | <a href=\"receivers.html\">Receivers</a> | <a href=\"instructions.html\">"
         "Instructions</a> | <a href=\"formats.html\">Formats</a></nav>\n";
}

std::string ReferenceHtml::entryHtml(const std::string& key, const std::string& title,
                                     const std::string& text) const {
  DescriptionOptions options;
  options.withPictures = true;
  options.illustrating = false;
  options.formatLinking = true;
  const Description d = composeDescription(db_, key, options);
  std::string out = "<section id=\"" + htmlEscape(key) + "\">\n<h3>" + htmlEscape(title) + "</h3>\n";
  if (!text.empty()) out += "<p><code>" + htmlEscape(text) + "</code></p>\n";
  out += "<div class=\"description\">" + descriptionHtml(d.text) + "</div>\n";
  if (!d.formatLinks.empty()) {
    out += "<p>Formats:";
    // A menu item's page is zero-based while the anchors count from 1: page 6 links to "#Format7",
    // the heading id that build() gives that table.
    for (const FormatMenuItem& f : d.formatLinks)
      out += " <a href=\"" + std::string(kFormatsPage) + "#Format" + std::to_string(f.page + 1) + "\">" +
             htmlEscape(f.caption) + "</a>";
    out += "</p>\n";
  }
  return out + "</section>\n";
}

void ReferenceHtml::build() {
  std::string contents;
  // Reads an option list from its file, because the loader refills one options list for each item
  // and the database is left with the last set. Clearing first means that an absent name or
  // unreadable file gives no options instead of those of the item before.
  auto listFile = [&](const std::string& prefix, std::vector<std::string>& lines) {
    lines.clear();
    const std::string name = db_.value(prefix + "_HintList");
    if (name.empty()) return;
    if (const auto text = SyntaxLoader::readText(joinPath(joinPath(options_.programDir, "SYNTAX"), toSlashes(name))))
      lines = splitLines(*text);
  };
  // The key serves as database key, section id and link target at once, so an address built from
  // an entry always meets its section.
  auto add = [&](std::string& body, const std::string& page, const std::string& key, const std::string& title) {
    const std::string text = db_.value(key);
    entries_.push_back({page, key, text});
    body += entryHtml(key, title, text);
    contents += "<li><a href=\"" + page + "#" + htmlEscape(key) + "\">" + htmlEscape(title) + "</a></li>\n";
  };

  for (int k = 0; k < kKindCount; ++k) {
    const Kind kind = static_cast<Kind>(k);
    const std::string word = kindWord(kind);
    const std::string caption = db_.value(word + "_Caption");
    const std::string heading = caption.empty() ? word + "s" : caption;
    // Matches the loader's test: "YES" in any letter case turns options on, and other values leave
    // them out.
    const bool withOptions = lower(db_.value(word + "_IsOptions")) == "yes";
    std::string body = pageHead(heading) + "<h1>" + htmlEscape(heading) + "</h1>\n";
    contents += "<h2><a href=\"" + std::string(kKindPages[k]) + "\">" + htmlEscape(heading) + "</a></h2>\n<ul>\n";
    std::vector<std::string> options;
    const LineList& items = db_.lists[itemList(kind)];
    for (size_t n = 0; n < items.size(); ++n) {
      // An entry's key comes from its position in the list, counted from 0: the third trigger is
      // "Trigger2" and its first option "Trigger2_Option0".
      const std::string key = word + std::to_string(n);
      add(body, kKindPages[k], key, std::string(items[n]));
      if (!withOptions) continue;
      listFile(key + "_Option", options);
      for (size_t m = 0; m < options.size(); ++m)
        add(body, kKindPages[k], key + "_Option" + std::to_string(m), std::string(items[n]) + ": " + options[m]);
    }
    if (withOptions) {
      listFile(word + "_CommonOption", options);
      if (!options.empty()) {
        std::string common = db_.value(word + "_CommonOption_Caption");
        if (common.empty()) common = "Common options";
        body += "<h2 id=\"" + word + "_CommonOptions\">" + htmlEscape(common) + "</h2>\n";
        for (size_t m = 0; m < options.size(); ++m)
          add(body, kKindPages[k], word + "_CommonOption" + std::to_string(m), options[m]);
      }
    }
    contents += "</ul>\n";
    pages_.push_back({kKindPages[k], body + "</body>\n</html>\n"});
  }

  std::string formats = pageHead("Formats") + "<h1>Formats</h1>\n";
  contents += "<h2><a href=\"formats.html\">Formats</a></h2>\n<ul>\n";
  for (int f = 1; f <= kFormatCount; ++f) {
    if (!db_.formatPageVisible[f - 1]) continue;
    const std::string prefix = "Format" + std::to_string(f);
    std::string name = db_.value(prefix + "_Name");
    // The loader stores the key itself as the value when a format has no name, so that value
    // counts as missing here too: "Format7_Name" under Format7 is shown as "[7]".
    if (name.empty() || name == prefix + "_Name") name = std::to_string(f);
    const std::string caption = db_.value(prefix + "_Caption");
    const std::string title = "[" + name + "]" + (caption.empty() ? "" : " " + caption);
    formats += "<h2 id=\"" + prefix + "\">" + htmlEscape(title) + "</h2>\n";
    contents += "<li><a href=\"formats.html#" + prefix + "\">" + htmlEscape(title) + "</a>\n<ul>\n";
    const LineList& lines = db_.lists[formatList(f)];
    for (size_t m = 0; m < lines.size(); ++m)
      add(formats, kFormatsPage, prefix + "_" + std::to_string(m), std::string(lines[m]));
    contents += "</ul></li>\n";
  }
  contents += "</ul>\n";
  pages_.push_back({kFormatsPage, formats + "</body>\n</html>\n"});

  std::string index = pageHead("KLQ reference") + "<h1>KLQ reference</h1>\n<p>Made from the reference database";
  auto about = [&](const char* label, const std::string& value) {
    if (!value.empty()) index += std::string(", ") + label + " " + htmlEscape(value);
  };
  about("version", db_.aboutVersion);
  about("language", db_.aboutLanguage);
  about("released", db_.aboutDate);
  index += ".</p>\n" + contents + "</body>\n</html>\n";
  // Goes in last because the contents are complete only now, yet stands first in the page order.
  pages_.insert(pages_.begin(), {"index.html", index});
}

std::vector<ReferencePage> ReferenceHtml::pages() const { return pages_; }

std::string ReferenceHtml::addressOf(const std::string& word) const {
  size_t start = 0;
  while (start < word.size() && (word[start] == ' ' || word[start] == '!')) ++start;
  const std::string wanted = lower(std::string_view(word).substr(start));
  // Every text begins with the empty string, so a word of blanks and marks alone would otherwise
  // match the first entry.
  if (wanted.empty()) return {};
  for (const ReferenceEntry& e : entries_) {
    size_t s = 0;
    while (s < e.text.size() && (e.text[s] == ' ' || e.text[s] == '!')) ++s;
    // Compares a prefix, not a whole word: "!GO" becomes "go" and finds an entry whose text is "
    // Goto x". A text shorter than the word yields a shorter piece and cannot match. The first hit
    // in entry order wins.
    if (lower(std::string_view(e.text).substr(s, wanted.size())) == wanted) return e.page + "#" + e.anchor;
  }
  return {};
}

bool ReferenceHtml::write(const std::string& folder, std::string* error) const {
  std::error_code ec;
  // With an error code the call reports failure instead of throwing, and a folder that already
  // exists is no error.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot make the folder \"" + folder + "\": " + ec.message();
    return false;
  }
  // Stops at the first failure with the reason set by writeFileAtomic; pages written before it
  // stay in the folder.
  for (const ReferencePage& page : pages_)
    if (!writeFileAtomic(joinPath(folder, page.fileName), page.html, error)) return false;
  return true;
}

}  // namespace klq::syntax
