// The text resource rules over arbitrary script bytes: positions always point at the
// text they describe, a copy/paste round trip keeps the texts, and a "Save all" plan
// applied to the document gives a document whose scan finds the new texts.
#include "platform/Text.h"
#include "textres/TextResources.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string doc = klq::joinLinesCrLf(klq::splitLines(input));
  auto result = klq::textres::scan(doc);
  for (const auto& e : result.entries)
    if (klq::textres::textAt(doc, e.start, e.end) != e.text) std::abort();

  std::vector<std::string> texts;
  for (const auto& e : result.entries) texts.push_back(e.text);
  // Texts with no end marker line and no closing line break survive the list.
  bool listSafe = true;
  for (const auto& t : texts) {
    if (t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0) listSafe = false;
    for (const auto& line : klq::splitLines(t))
      if (line == klq::textres::kEndMarker) listSafe = false;
  }
  std::vector<std::string> back(texts.size());
  klq::textres::pasteList(back, klq::textres::joinList(texts, true));
  if (listSafe && !texts.empty() && !(texts.size() == 1 && texts[0].empty()) && back != texts)
    std::abort();

  // Replace every text by a plain one and check the result scans as planned.
  auto entries = result.entries;
  if (result.unpaired || result.stopped) return 0;
  for (size_t k = 0; k < entries.size(); ++k) entries[k].text = "t" + std::to_string(k);
  auto plan = klq::textres::planSaveAll(entries, doc);
  std::string after = doc;
  for (const auto& r : plan)
    after.replace(size_t(r.start - 1), size_t(r.end - r.start), r.text);
  auto rescanned = klq::textres::scan(after);
  if (rescanned.entries.size() != entries.size()) std::abort();
  for (size_t k = 0; k < entries.size(); ++k)
    if (rescanned.entries[k].text != entries[k].text ||
        rescanned.entries[k].start != entries[k].start || rescanned.entries[k].end != entries[k].end)
      std::abort();
  return 0;
}
