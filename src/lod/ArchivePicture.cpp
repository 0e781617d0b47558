/*
 * Turns a picture entry into a BMP held in memory. loadArchivePicture checks the prefix, splits
 * the rest at the colons, lets extractArchiveMember put the member into the TLOD's buffer and then
 * runs the PCX or DEF decoder. The decoders take no member name and read whatever was extracted
 * last, so extraction must come first on the same TLOD. A step that fails ends the work with its
 * own problem text.
 */
#include "lod/ArchivePicture.h"

#include "lod/LOD.h"
#include "platform/Files.h"

#include <cstdlib>
#include <vector>

namespace klq::lod {

namespace {

constexpr std::string_view kPcxPrefix = "[LODPCX]";
constexpr std::string_view kDefPrefix = "[LODDEF]";

// Parts of `text` up to each separator; a missing final separator is implied, and the
// parts end at the first empty one ("a::b" gives only "a").
std::vector<std::string> splitParts(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    if (end == start) break;
    parts.emplace_back(text.substr(start, end - start));
    // A final separator adds no part: after "a:b:" start equals the text size and the loop ends
    // with "a" and "b".
    start = end + 1;
  }
  return parts;
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A frame number too large for the sprite's 16-bit frame field stays too large, rather
// than wrapping round to some small frame.
std::uint16_t frameNumber(const std::string& digits) {
  std::uint32_t v = 0;
  for (char c : digits) {
    v = v * 10 + std::uint32_t(c - '0');
    // Checked after each digit, so v stays below 655360 and cannot overflow however long the text
    // is. "65537" gives 65535 here, where a plain cast would give 1.
    if (v > 0xffff) return 0xffff;
  }
  return static_cast<std::uint16_t>(v);
}

}  // namespace

bool isArchivePictureEntry(std::string_view entry) {
  return entry.starts_with(kPcxPrefix) || entry.starts_with(kDefPrefix);
}

std::string archivePictureTempName() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string base = dir && *dir ? dir : "/tmp";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return joinPath(base, "klqsmbmp.bmp");
}

bool extractArchiveMember(TLOD& lod, const std::string& archivePath, const std::string& member, bool def,
                          std::string& problem) {
  lod.LODFileName = archivePath;
  if (!lod.OpenLOD()) {
    problem = "Problems at LOD opening. File name \"" + archivePath + (def ? "\"" : "\".");
    return false;
  }
  const std::int32_t index = lod.FindNumberOfFile(member);
  if (index == -1) {
    problem = "Problems at LOD extracting (LOD->FindNumberOfFile(" + member + ")=-1).";
    return false;
  }
  // The cast is sound only after the -1 check above, since -1 would become 65535. Mode 0 keeps the
  // member in the buffer and writes no file.
  if (!lod.ExtractSomeFile(static_cast<std::uint16_t>(index), 0, "")) {
    problem = "Problems at LOD extracting (LOD->ExtractSomeFile(" + std::to_string(index) + ",0,\"\")=false).";
    return false;
  }
  return true;
}

ArchivePicture loadArchivePicture(std::string_view entry, const std::string& gameDir, TLOD& lod,
                                  const std::string& tempName) {
  ArchivePicture pic;
  if (!isArchivePictureEntry(entry)) {
    pic.problem = "Incorrect syntax: \"" + std::string(entry) + "\".";
    return pic;
  }
  const bool def = entry.starts_with(kDefPrefix);
  // Both prefixes are 8 characters long, so one length serves for either.
  const std::string_view rest = entry.substr(kPcxPrefix.size());
  const std::vector<std::string> a = splitParts(rest, ':');
  if (def ? (a.size() != 3 || !allDigits(a[2])) : a.size() != 2) {
    pic.problem = "Incorrect syntax: \"" + std::string(rest) + "\".";
    return pic;
  }

  std::string dir = gameDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  pic.archivePath = resolveCase(dir + "/Data/" + toSlashes(a[0]));
  if (!extractArchiveMember(lod, pic.archivePath, a[1], def, pic.problem)) return pic;
  // Frame 0 is accepted and selects the first frame of the last group that has frames; other
  // numbers count from 1.
  const bool decoded = def ? lod.defFrameToBmp(frameNumber(a[2]), pic.bmp) : lod.pcxToBmp(pic.bmp);
  if (!decoded) {
    pic.bmp.clear();
    pic.problem = "Path \"" + tempName + "\" not found.";
    return pic;
  }
  pic.ok = true;
  pic.hint = lod.LODFileName + "\r\n" + a[1];
  if (def) pic.hint += "\r\n" + a[2];
  return pic;
}

}  // namespace klq::lod
