// klq lod: look into the game's LOD archives.
//   klq lod list ARCHIVE                     index, name, offset, size, packed size (tab-separated)
//   klq lod extract ARCHIVE MEMBER OUT       the member's bytes
//   klq lod pcx ARCHIVE MEMBER OUT.bmp       a PCX member as a BMP
//   klq lod def ARCHIVE MEMBER FRAME OUT.bmp one frame of a DEF sprite as a BMP
// Failures exit 2 with the same problem texts as the comment panel's pictures.
#include "cli/Command.h"
#include "lod/ArchivePicture.h"
#include "lod/LOD.h"
#include "platform/Files.h"

#include <iostream>
#include <memory>

namespace {

using klq::cli::Args;
using klq::cli::fail;
using klq::lod::TLOD;

const char* const kUsage =
    "list ARCHIVE | extract ARCHIVE MEMBER OUT | pcx ARCHIVE MEMBER OUT.bmp | def ARCHIVE MEMBER FRAME OUT.bmp";

int usage() { return fail(std::string("usage: klq lod ") + kUsage); }

int notWritten(const std::string& out) { return fail("Path \"" + out + "\" not found."); }

// A write that failed says why (permission, no space, a read-only file).
int writeFailed(const std::string& out, const std::string& why) {
  return fail("cannot write \"" + out + "\": " + why);
}

// A damaged directory can hold tabs or line breaks in a name: written as \xNN so that
// every entry stays one line of five fields.
std::string printableName(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\') {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int list(TLOD& lod, const Args& a) {
  lod.LODFileName = a[0];
  if (!lod.OpenLOD()) return fail("Problems at LOD opening. File name \"" + a[0] + "\".");
  for (int i = 0; i < lod.usableEntries(); ++i) {
    const TLOD::Entry e = lod.entry(i);
    std::cout << i << '\t' << printableName(e.name) << '\t' << e.offset << '\t' << e.size << '\t' << e.packedSize << '\n';
  }
  return 0;
}

int extract(TLOD& lod, const Args& a) {
  std::string problem;
  if (!klq::lod::extractArchiveMember(lod, a[0], a[1], false, problem)) return fail(problem);
  std::string why;
  if (!klq::writeFileAtomic(a[2], std::string(lod.member()), &why)) return writeFailed(a[2], why);
  return 0;
}

int pcx(TLOD& lod, const Args& a) {
  std::string problem, bmp;
  if (!klq::lod::extractArchiveMember(lod, a[0], a[1], false, problem)) return fail(problem);
  if (!lod.pcxToBmp(bmp)) return notWritten(a[2]);
  std::string why;
  if (!klq::writeFileAtomic(a[2], bmp, &why)) return writeFailed(a[2], why);
  return 0;
}

int def(TLOD& lod, const Args& a) {
  const std::string& frameText = a[2];
  std::uint32_t frame = 0;
  bool digits = !frameText.empty();
  for (char c : frameText) {
    if (c < '0' || c > '9') {
      digits = false;
      break;
    }
    frame = std::min<std::uint32_t>(frame * 10 + std::uint32_t(c - '0'), 0xffff);
  }
  if (!digits) return fail("Incorrect syntax: \"" + a[0] + ":" + a[1] + ":" + frameText + "\".");
  std::string problem, bmp;
  if (!klq::lod::extractArchiveMember(lod, a[0], a[1], true, problem)) return fail(problem);
  if (!lod.defFrameToBmp(static_cast<std::uint16_t>(frame), bmp)) return notWritten(a[3]);
  std::string why;
  if (!klq::writeFileAtomic(a[3], bmp, &why)) return writeFailed(a[3], why);
  return 0;
}

int run(const Args& args) {
  if (args.empty()) return usage();
  const std::string& what = args[0];
  const Args rest(args.begin() + 1, args.end());
  struct Sub {
    const char* name;
    std::size_t argc;
    int (*handler)(TLOD&, const Args&);
  } subs[] = {{"list", 1, list}, {"extract", 3, extract}, {"pcx", 3, pcx}, {"def", 4, def}};
  for (const auto& s : subs) {
    if (what != s.name) continue;
    if (rest.size() != s.argc) return usage();
    auto lod = std::make_unique<TLOD>();
    return s.handler(*lod, rest);
  }
  return usage();
}

klq::cli::Registration reg{"lod", kUsage, run};

}  // namespace
