// LOD archive reading and picture decoding over a generated archive of 2,000 members
// (half of them deflated), among them a 640 x 480 8-bit PCX, a 64-frame DEF sprite and
// a deflated 1 MB member. Extraction of that member is measured beside plain zlib
// inflation of the same bytes.
#include "lod/LOD.h"

// The test fixture writer builds the archive (plain C++ and zlib).
#include "../tests/support/LodFixture.cpp"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace klq::test::lodfix;
using klq::lod::TLOD;

// Makes n bytes of repeatable text: the same seed gives the same words. The generator relies on
// unsigned wrap-around, and the word is picked from its upper bits because the low bits repeat
// after short periods. The 15 must match the length of the word list. The last word is cut to give
// exactly n bytes.
std::string words(std::size_t n, unsigned seed) {
  static const char* const w[] = {"army ", "castle ", "hero ", "gold ", "spell ", "town ", "flag ", "event ",
                                  "dwelling ", "artifact ", "timer ", "receiver ", "trigger ", "1234 ", "\r\n"};
  std::string s;
  unsigned v = seed;
  while (s.size() < n) {
    v = v * 1103515245u + 12345u;
    s += w[(v >> 16) % 15];
  }
  s.resize(n);
  return s;
}

struct Fixture {
  std::string dir, path;
  std::string lastName, bigName = "BIG.TXT", pcxName = "VIEW.PCX", defName = "UNITS.DEF";
  std::string bigPacked, big;  // the 1 MB member, deflated and plain

  Fixture() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/klq-bench-lod-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    path = dir + "/bench.lod";

    std::vector<Member> members;
    // 640 x 480 8-bit PCX with smooth areas and detail.
    std::string px(640 * 480, '\0');
    // The largest sum is 79 + 79 + 4 = 162, so the mask never cuts a value.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) px[std::size_t(y * 640 + x)] = static_cast<char>((x / 8 + y / 6 + (x * y) % 5) & 0xff);
    members.push_back({pcxName, pcx8(640, 480, px, testPalette()), true});

    // 64 frames in 4 groups on a 128 x 128 sprite, formats 1, 2 and 3 in turn.
    DefSprite s;
    s.w = s.h = 128;
    for (int g = 0; g < 4; ++g) {
      std::vector<DefFrame> frames;
      for (int i = 0; i < 16; ++i) {
        // The format follows the frame's number over all groups: g = 0, i = 1 gives 2, and the
        // last frame, g = 3, i = 15, gives 1 + 63 % 3 = 1.
        const int format = 1 + (g * 16 + i) % 3;
        const int fw = 96, fh = 100;
        std::vector<std::string> rows;
        for (int y = 0; y < fh; ++y) {
          std::string r(std::size_t(fw), '\0');
          for (int x = 0; x < fw; ++x) {
            // The squared distance from (48, 50) draws a disc of value 2 inside a ring of changing
            // values from 8 up, on a background of 0. The row encoders so meet long runs as well
            // as pixels that differ from their neighbours; rows 0 to 5 are all 0. Adding i makes
            // the ring differ between frames.
            const int d = (x - 48) * (x - 48) + (y - 50) * (y - 50);
            r[std::size_t(x)] = d > 2000 ? 0 : static_cast<char>(d < 300 ? 2 : 8 + (x + y + i) % 200);
          }
          rows.push_back(format == 1 ? encodeFormat1Row(r) : format == 2 ? encodeFormat2Row(r) : encodeFormat3Row(r));
        }
        // Format 3 goes by pieces of 32 pixels: a width of 96 gives 3 per row and 3 * 128 = 384 in
        // all. Keep fw a multiple of 32, as the division drops a remainder.
        std::string body = format == 1   ? rowTableBody(4, s.w, 1, rows)
                           : format == 2 ? rowTableBody(2, s.h, 1, rows)
                                         : rowTableBody(2, (fw / 32) * s.h, fw / 32, rows);
        frames.push_back(DefFrame{format, fw, fh, 16, 14, body});
      }
      s.groups.push_back(frames);
    }
    members.push_back({defName, buildDef(s), false});

    big = words(1 << 20, 99);
    bigPacked = zlibCompress(big);
    members.push_back({bigName, big, true});

    // Filler starts at index 3, after the three members above, and goes on with their pattern of
    // even indexes deflated. These members hold plain words whatever their extension says, so only
    // VIEW.PCX and UNITS.DEF are for decoding.
    while (members.size() < 2000) {
      const std::size_t i = members.size();
      char name[16];
      std::snprintf(name, sizeof name, "M%05zu.%s", i, i % 3 == 0 ? "PCX" : i % 3 == 1 ? "DEF" : "TXT");
      members.push_back({name, words(500 + (i * 37) % 3000, unsigned(i)), i % 2 == 0});
    }
    lastName = members.back().name;
    // The temporary stream closes at the end of this statement, so the archive is complete before
    // opened() reads it.
    std::ofstream(path, std::ios::binary) << buildLod(members);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// One archive object serves all benchmarks, opened on first use. It keeps the last extracted
// member, so a benchmark that decodes must first extract its own.
TLOD& opened() {
  static TLOD lod;
  static bool once = [] {
    lod.LODFileName = fixture().path;
    return lod.OpenLOD();
  }();
  if (!once) std::abort();
  return lod;
}

void BM_FindNumberOfFileLastEntry(benchmark::State& state) {
  TLOD& lod = opened();
  const std::string name = fixture().lastName;
  for (auto _ : state) benchmark::DoNotOptimize(lod.FindNumberOfFile(name));
  if (lod.FindNumberOfFile(name) != 1999) state.SkipWithError("last entry not found");
}
BENCHMARK(BM_FindNumberOfFileLastEntry);

void BM_OpenLOD(benchmark::State& state) {
  TLOD& lod = opened();
  for (auto _ : state) benchmark::DoNotOptimize(lod.OpenLOD());
}
BENCHMARK(BM_OpenLOD);

void BM_ExtractDeflated1MB(benchmark::State& state) {
  TLOD& lod = opened();
  const auto index = static_cast<std::uint16_t>(lod.FindNumberOfFile(fixture().bigName));
  for (auto _ : state)
    if (!lod.ExtractSomeFile(index, 0, "")) state.SkipWithError("extraction failed");
  // Compared once after the loop, so the check adds nothing to the measured time.
  if (lod.member() != fixture().big) state.SkipWithError("wrong member");
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_ExtractDeflated1MB);

void BM_PlainInflate1MB(benchmark::State& state) {
  const std::string& packed = fixture().bigPacked;
  std::vector<unsigned char> out(1 << 20);
  for (auto _ : state) {
    // uncompress takes the buffer's capacity in len and overwrites it with the size produced, so
    // it is set again for each pass.
    uLongf len = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &len, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) != Z_OK)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_PlainInflate1MB);

void BM_PcxToBmp640x480(benchmark::State& state) {
  TLOD& lod = opened();
  // Extracted once before the loop, so only the decoding is timed.
  if (!lod.ExtractSomeFile(static_cast<std::uint16_t>(lod.FindNumberOfFile(fixture().pcxName)), 0, "")) std::abort();
  std::string bmp;
  for (auto _ : state)
    if (!lod.pcxToBmp(bmp)) state.SkipWithError("decode failed");
}
BENCHMARK(BM_PcxToBmp640x480);

// Frames 1, 2 and 3 are of formats 1, 2 and 3; frame 64 is the last (format 1).
void BM_DefFrameToBmp(benchmark::State& state) {
  TLOD& lod = opened();
  if (!lod.ExtractSomeFile(static_cast<std::uint16_t>(lod.FindNumberOfFile(fixture().defName)), 0, "")) std::abort();
  std::string bmp;
  const auto frame = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state)
    if (!lod.defFrameToBmp(frame, bmp)) state.SkipWithError("decode failed");
}
BENCHMARK(BM_DefFrameToBmp)->Arg(1)->Arg(2)->Arg(3)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
