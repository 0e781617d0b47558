#pragma once
// Pictures taken out of the game's LOD archives for the comment panel.
//
// A picture entry of the links file names an archive member:
//   "[LODPCX]" + archive + ":" + member
//   "[LODDEF]" + archive + ":" + member + ":" + frame     (frame: digits only)
// The archive is GameDir + "/Data/" + archive. loadArchivePicture finds the member,
// decodes it and hands back the finished BMP file in memory (nothing is written to
// the temporary folder), or the problem text that the image box shows as its caption:
//   "Incorrect syntax: \"<entry without prefix>\"."
//   "Problems at LOD opening. File name \"<archive path>\"."   (DEF: without the final ".")
//   "Problems at LOD extracting (LOD->FindNumberOfFile(<member>)=-1)."
//   "Problems at LOD extracting (LOD->ExtractSomeFile(<index>,0,\"\")=false)."
//   "Path \"<temporary name>\" not found."    (the member could not be decoded)
// A damaged or hostile archive yields one of these texts, never a crash.
//
// Use from the comment panel:
//   if (klq::lod::isArchivePictureEntry(entry)) {
//     auto pic = klq::lod::loadArchivePicture(entry, gameDir, lod);
//     if (pic.ok) { QImage img; img.loadFromData(bytes(pic.bmp), "BMP"); hint = pic.hint; }
//     caption = pic.problem;   // empty on success
//   }
#include <string>
#include <string_view>

namespace klq::lod {

class TLOD;

struct ArchivePicture {
  bool ok = false;
  std::string bmp;          // the whole BMP file when ok
  std::string problem;      // image box caption; empty when ok
  std::string hint;         // archive path + "\r\n" + member (+ "\r\n" + frame for DEF) when ok
  std::string archivePath;  // the LODFileName that was used ("" when the entry was malformed)
};

// True when the entry starts with "[LODPCX]" or "[LODDEF]" (exactly this letter case).
bool isArchivePictureEntry(std::string_view entry);

// The name that stands for the temporary bitmap in the "Path ... not found." text:
// the temporary folder ($TMPDIR, else /tmp) + "/klqsmbmp.bmp". Nothing is written there.
std::string archivePictureTempName();

// The archive steps shared by pictures and the command line: sets LODFileName to
// `archivePath`, opens it, finds `member` and extracts it into the member buffer. On
// failure returns false with the matching problem text (`def`: the opening text without
// its final ".").
bool extractArchiveMember(TLOD& lod, const std::string& archivePath, const std::string& member, bool def,
                          std::string& problem);

// Decodes the picture named by `entry` (with its prefix). `gameDir` may be "?" or empty:
// the archive is then simply not found. `tempName` only appears in the problem text
// for a member that could not be decoded; by default archivePictureTempName().
ArchivePicture loadArchivePicture(std::string_view entry, const std::string& gameDir, TLOD& lod,
                                  const std::string& tempName = archivePictureTempName());

}  // namespace klq::lod
