#include "syntax/Description.h"

#include <string_view>
#include <unordered_map>

namespace klq::syntax {

namespace {

// The split rule over views: fn(part, last) for each part; `last` is true for the part
// after which no part follows.
template <class Fn>
void forEachPart(std::string_view text, char sep, Fn&& fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    if (end == start) break;  // an empty part ends the list
    const size_t next = end + 1;
    fn(text.substr(start, end - start), next >= text.size() || text[next] == sep);
    start = next;
  }
}

}  // namespace

std::string formatLinksCutNote(std::size_t leftOut) {
  return "[... the list is cut here: " + std::to_string(leftOut) + " more format links]";
}

Description composeDescription(const ReferenceDatabase& db, const std::string& key,
                               const DescriptionOptions& options) {
  Description out;
  const std::string refs = db.value(key + "_Description");
  std::string text, numbers, formatLinks, imageLinks;
  bool cut = false;
  auto appendLimited = [](std::string& to, std::string_view what) {
    if (to.size() < kDescriptionLimit) to.append(what.substr(0, kDescriptionLimit - to.size()));
  };
  std::string e, part;
  forEachPart(refs, ';', [&](std::string_view element, bool last) {
    e.assign(element);
    int n = 0;
    const bool number = isDigitsOnly(e, &n);
    const bool found = number && static_cast<size_t>(n) < db.descriptionLines.size();
    if (number) {
      numbers += e;
      if (!last) numbers += "; ";
      if (options.formatLinking && !options.searchRunning && formatLinks.size() < kDescriptionLimit) {
        appendLimited(formatLinks, db.linkValue(e + "_LinkFormats"));
        if (!formatLinks.empty()) formatLinks += ';';
      }
      if (options.illustrating && imageLinks.size() < kDescriptionLimit) {
        appendLimited(imageLinks, db.linkValue(e + "_LinkImages"));
        if (!imageLinks.empty()) imageLinks += ';';
      }
    }
    if (cut) return;
    if (found)
      part = db.descriptionLines[static_cast<size_t>(n)];
    else
      part = "INFORMATION NOT FOUND, PARAMETER <" + key + "_Description [" + e + "]>";
    if (text.size() + part.size() > kDescriptionLimit) {
      appendLimited(text, part);
      text += kDescriptionCutNote;
      cut = true;
    } else {
      text += part;
    }
  });

  if (options.withPictures) {
    // Each menu entry is listed once for every wanted name that starts its caption (in
    // the wanted names' sorted order, which lists copies of the same entry): so the
    // copies are counted, not made, and only the first kFormatLinkLimit are.
    std::unordered_map<std::string_view, size_t> wanted;
    forEachPart(formatLinks, ';', [&](std::string_view f, bool) { ++wanted[f]; });
    size_t total = 0;
    for (const FormatMenuItem& entry : db.formatMenu) {
      size_t copies = 0;
      for (const auto& [f, count] : wanted)
        if (std::string_view(entry.caption).substr(0, f.size()) == f) copies += count;
      total += copies;
      for (; copies > 0 && out.formatLinks.size() < kFormatLinkLimit; --copies)
        out.formatLinks.push_back(entry);
    }
    out.formatLinksLeftOut = total - out.formatLinks.size();
    forEachPart(imageLinks, ';', [&](std::string_view entry, bool) { out.imageEntries.emplace_back(entry); });
  }
  out.text = text + "\r\n<Description>: " + numbers + ".";
  return out;
}

PictureSource classifyPicture(const std::string& entry) {
  auto starts = [&](const char* p) { return entry.rfind(p, 0) == 0; };
  if (starts("[LODPCX]")) return {PictureSource::ArchivePcx, entry.substr(8)};
  if (starts("[LODDEF]")) return {PictureSource::ArchiveDef, entry.substr(8)};
  if (starts("[TALVENDIR]")) return {PictureSource::GameFile, entry.substr(11)};
  return {PictureSource::ProgramFile, entry};
}

}  // namespace klq::syntax
