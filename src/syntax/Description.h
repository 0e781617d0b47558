#pragma once
// ComposeDescription: the description text of a reference entry, with the picture
// entries and the related format pages that the links file attaches to its lines.
#include <cstddef>
#include <string>
#include <vector>

#include "syntax/ReferenceDatabase.h"

namespace klq::syntax {

struct DescriptionOptions {
  bool withPictures = true;    // refresh pictures and format links (the panel), or not (search)
  bool illustrating = true;    // setting "Illustrating"
  bool formatLinking = false;  // setting "FormatLinking"
  bool searchRunning = false;  // format links are not collected while a search runs
};

struct Description {
  // Escaped text (the caller applies unescape before showing it), ending with
  // "\r\n<Description>: " + numbers + ".".
  std::string text;
  // ImageEntries: the picture entries in order (empty unless withPictures).
  std::vector<std::string> imageEntries;
  // Items of the format-links menu (empty unless withPictures), at most
  // kFormatLinkLimit; formatLinksLeftOut says how many more there were.
  std::vector<FormatMenuItem> formatLinks;
  std::size_t formatLinksLeftOut = 0;
};

// A composed description is cut at this size, with kDescriptionCutNote where it was cut
// (references may repeat one long line without end); the picture and format links
// gathered are held to the same size.
inline constexpr std::size_t kDescriptionLimit = std::size_t(4) << 20;
inline constexpr const char* kDescriptionCutNote = "\\\\[... the description is cut here: it is longer than 4 MB]";

// The format-links menu holds at most this many items (a description may link one page
// from each of thousands of lines), then formatLinksCutNote where it was cut.
inline constexpr std::size_t kFormatLinkLimit = 100;
std::string formatLinksCutNote(std::size_t leftOut);

// `key` is the entry key ("Trigger12", "Format7_5", ...); "_Description" is appended.
Description composeDescription(const ReferenceDatabase& db, const std::string& key,
                               const DescriptionOptions& options);

// How a picture entry is to be shown.
struct PictureSource {
  enum Type { ArchivePcx, ArchiveDef, GameFile, ProgramFile } type = ProgramFile;
  std::string rest;  // the entry without its prefix ("[LODPCX]"/"[LODDEF]"/"[TALVENDIR]")
};
PictureSource classifyPicture(const std::string& entry);

}  // namespace klq::syntax
