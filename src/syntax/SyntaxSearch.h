#pragma once
// The syntax search: every reference entry whose KLQ text starts with the selection,
// each with its description, as the comment panel's text.
#include <functional>
#include <string>
#include <string_view>

#include "syntax/ReferenceDatabase.h"

namespace klq::syntax {

struct SearchResult {
  // The comment panel's text: appended pieces joined by CR LF (no final line break);
  // texts are already unescaped.
  std::string text;
  int count = 0;         // number of results listed
  bool stopped = false;  // ended by the stop request
};

// True when `name` (text before the first '=') is a candidate of the search.
bool isSearchCandidate(std::string_view name);

// `keepGoing` runs after every line of SyntaxValues (the window lets events run there)
// and returns false to stop the search; may be empty. `found`, when given, gets each
// piece of the text as it is appended (no leading line break), so that results can
// show while the search goes on.
SearchResult syntaxSearch(const ReferenceDatabase& db, std::string_view selection,
                          const std::function<bool()>& keepGoing = {},
                          const std::function<void(std::string_view)>& found = {});

// The search without its text: `found` gets each result as it is made and nothing is
// kept, so a search with a million large results costs one result's memory. The
// caller writes the header lines (searchHeader) and the closing line (searchFooter):
// joined by CR LF, they and the results make SearchResult::text.
SearchResult streamSyntaxSearch(const ReferenceDatabase& db, std::string_view selection,
                                const std::function<bool()>& keepGoing,
                                const std::function<void(std::string_view)>& found);
std::string searchHeader(std::string_view selection);
const char* searchFooter(bool stopped);

}  // namespace klq::syntax
