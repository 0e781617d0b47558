#include "syntax/Description.h"

#include <algorithm>

namespace klq::syntax {

Description composeDescription(const ReferenceDatabase& db, const std::string& key,
                               const DescriptionOptions& options) {
  Description out;
  const std::vector<std::string> refs = splitParts(db.value(key + "_Description"), ';');
  std::string text, numbers, formatLinks, imageLinks;
  bool cut = false;
  auto appendLimited = [](std::string& to, const std::string& what) {
    if (to.size() < kDescriptionLimit) to.append(what, 0, kDescriptionLimit - to.size());
  };
  for (size_t i = 0; i < refs.size(); ++i) {
    const std::string& e = refs[i];
    std::string part = "INFORMATION NOT FOUND, PARAMETER <" + key + "_Description [" + e + "]>";
    int n = 0;
    if (isDigitsOnly(e, &n)) {
      numbers += e;
      if (i + 1 < refs.size()) numbers += "; ";
      if (static_cast<size_t>(n) < db.descriptionLines.size()) part = db.descriptionLines[static_cast<size_t>(n)];
      if (options.formatLinking && !options.searchRunning && formatLinks.size() < kDescriptionLimit) {
        appendLimited(formatLinks, db.linkValue(e + "_LinkFormats"));
        if (!formatLinks.empty()) formatLinks += ';';
      }
      if (options.illustrating && imageLinks.size() < kDescriptionLimit) {
        appendLimited(imageLinks, db.linkValue(e + "_LinkImages"));
        if (!imageLinks.empty()) imageLinks += ';';
      }
    }
    if (cut) continue;
    if (text.size() + part.size() > kDescriptionLimit) {
      appendLimited(text, part);
      text += kDescriptionCutNote;
      cut = true;
    } else {
      text += part;
    }
  }

  if (options.withPictures) {
    std::vector<std::string> wanted = splitParts(formatLinks, ';');
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const std::string& a, const std::string& b) { return NameValueList::lessLine(a, b); });
    for (const FormatMenuItem& entry : db.formatMenu)
      for (const std::string& f : wanted)
        if (entry.caption.compare(0, f.size(), f) == 0) out.formatLinks.push_back(entry);
    out.imageEntries = splitParts(imageLinks, ';');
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
