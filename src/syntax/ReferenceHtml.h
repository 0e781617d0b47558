#pragma once
// A language reference in HTML, made from a loaded reference database: the pages that
// stand in for the language help when no help file ships, and what `klq reference-html`
// writes.
//
// Pages: index.html (the contents, every entry linked), triggers.html, receivers.html,
// instructions.html (each item with its own options, then the common options) and
// formats.html (every format table with its lines). Each entry carries its inserted text
// and its composed description; the formats that a description names link to their
// tables. An entry's anchor is its database key ("Trigger12", "Trigger12_Option3",
// "Trigger_CommonOption0", "Format7_5"; a format table is "Format7").
//
// The database's texts are bytes in the document code page: they are escaped for HTML
// and not converted; the pages declare `charset`.
#include <string>
#include <vector>

#include "syntax/ReferenceDatabase.h"

namespace klq::syntax {

struct ReferenceHtmlOptions {
  std::string programDir;               // where the list files of the options are read
  std::string charset;     // the code page of the database's texts (CodePage::name); "": the standard page
};

struct ReferencePage {
  std::string fileName;  // "index.html", "triggers.html", ...
  std::string html;
};

// One entry of the reference: its page and anchor, and the text it inserts.
struct ReferenceEntry {
  std::string page;
  std::string anchor;
  std::string text;
};

class ReferenceHtml {
 public:
  ReferenceHtml(const ReferenceDatabase& db, ReferenceHtmlOptions options);

  std::vector<ReferencePage> pages() const;
  // Every entry in page order (item, its options, ..., common options, format lines).
  const std::vector<ReferenceEntry>& entries() const { return entries_; }
  // The address ("page#anchor") of the first entry whose inserted text begins with
  // `word` ignoring ASCII case, after leading blanks and "!" marks; "" when none does.
  std::string addressOf(const std::string& word) const;

  // Writes the pages into `folder` (made when missing), each replaced atomically:
  // false with the reason in `error` at the first that fails.
  bool write(const std::string& folder, std::string* error) const;

 private:
  void build();
  std::string entryHtml(const std::string& key, const std::string& title, const std::string& text) const;
  std::string pageHead(const std::string& title) const;

  const ReferenceDatabase& db_;
  ReferenceHtmlOptions options_;
  std::vector<ReferenceEntry> entries_;
  std::vector<ReferencePage> pages_;
};

// `text` with &, <, >, " and ' written as HTML character references.
std::string htmlEscape(std::string_view text);

}  // namespace klq::syntax
