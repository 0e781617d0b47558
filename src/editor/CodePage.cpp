/*
 * Converts script text between three single-byte code pages and UTF-8. Bytes below 0x80 are the
 * same on both sides; the upper half goes through a table of 128 code points, indexed by byte
 * minus 0x80. The lookups by name, by setting and by default all end in byName, which owns the
 * page objects. Writing is strict in fromUtf8, and fromUtf8Lossy falls back on it one character at
 * a time. Both rely on decodeUtf8 to move forward on every call, even over malformed input.
 */
#include "editor/CodePage.h"

#include "platform/Text.h"
#include "settings/SettingsStore.h"

#include <array>

namespace klq {
namespace {

// Bytes that a page leaves undefined map to the C1 control of the same value, so that
// every file reads and writes back byte for byte.
const char16_t kWin1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0,
    0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6,
    0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1,
    0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC,
    0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2,
    0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED,
    0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8,
    0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF};

const char16_t kWin1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411,
    0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432,
    0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D,
    0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448,
    0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

// In ISO-8859-1 the code point equals the byte, so the table is computed. It is static because a
// CodePage keeps the pointer.
const char16_t* latin1Table() {
  static const auto table = [] {
    std::array<char16_t, 128> t{};
    for (int i = 0; i < 128; ++i) t[i] = char16_t(0x80 + i);
    return t;
  }();
  return table.data();
}

// "Windows-1252" and "WINDOWS 1252" both become "windows1252", the form byName compares with.
std::string normalName(std::string_view name) {
  std::string n;
  for (char c : name)
    if (c != '-' && c != '_' && c != ' ') n += toLowerAscii(c);
  return n;
}

}  // namespace

// The table is not copied, so it must outlive the page. The reverse table can use 0 for "no byte"
// because real entries lie in 0x80..0xFF.
CodePage::CodePage(const char* name, const char16_t* high) : name_(name), high_(high) {
  for (auto& b : reverseLatin1_) b = 0;
  for (int i = 0; i < 128; ++i) {
    if (high[i] >= 0x80 && high[i] <= 0xFF) reverseLatin1_[high[i]] = static_cast<unsigned char>(0x80 + i);
  }
}

const CodePage& CodePage::standard() {
  // The settings table keeps the default; it always names a page of this list.
  static const CodePage& page = *byName(settingInfo(Setting::CodePage).textDefault);
  return page;
}

const CodePage& CodePage::ofSettings(const SettingsStore& settings) {
  return byNameOrStandard(settings.getString(Setting::CodePage));
}

const CodePage* CodePage::byName(std::string_view name) {
  // Each page is built once, on the first call, and stays for the rest of the program, so callers
  // may keep the pointer. Aliases such as "cp1252" and "windows-1252" give the same address.
  static const CodePage cp1252("windows-1252", kWin1252);
  static const CodePage cp1251("windows-1251", kWin1251);
  static const CodePage latin1("iso-8859-1", latin1Table());
  const std::string n = normalName(name);
  if (n == "windows1252" || n == "cp1252") return &cp1252;
  if (n == "windows1251" || n == "cp1251") return &cp1251;
  if (n == "iso88591" || n == "latin1") return &latin1;
  return nullptr;
}

const CodePage& CodePage::byNameOrStandard(std::string_view name) {
  const CodePage* p = byName(name);
  return p ? *p : standard();
}

// cp must be a valid code point, as no range is tested here. U+20AC takes the three-byte branch
// and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// i must be below s.size(). A bad lead byte, a cut-off sequence or a wrong continuation byte moves
// i by one, so decoding resumes at the very next byte.
char32_t decodeUtf8(std::string_view s, size_t& i) {
  constexpr char32_t bad = 0xFFFFFFFF;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    ++i;
    return bad;
  }
  // i + extra is the index of the last byte needed. For the two bytes E2 82 at i = 0 that is 2,
  // which is not below the size 2, so the sequence is cut off.
  if (i + extra >= s.size()) {
    ++i;
    return bad;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return bad;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  // Smallest code point for each count of continuation bytes; anything lower is an overlong form.
  // C0 80 decodes to 0, below 0x80, and is refused.
  static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
  // i passes the whole sequence before the range test, so an overlong form or a surrogate counts
  // as one bad character, not several.
  i += extra + 1;
  if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
  return cp;
}

std::string CodePage::toUtf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else
      appendUtf8(out, high_[b - 0x80]);
  }
  return out;
}

bool CodePage::fromUtf8(std::string_view utf8, std::string& out, size_t* badOffset) const {
  out.clear();
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // ASCII, the zero byte included, is finished here, which leaves b == 0 free to mean "not on
    // this page" below.
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    const size_t start = i;
    const char32_t cp = decodeUtf8(utf8, i);
    unsigned char b = 0;
    // Code points up to U+00FF use the reverse table; others need a search of the page's 128
    // entries. U+20AC is entry 0 of windows-1252 and becomes byte 0x80, while iso-8859-1 has no
    // entry for it and b stays 0. The malformed marker fails both conditions and also leaves 0.
    if (cp >= 0x80 && cp <= 0xFF) {
      b = reverseLatin1_[cp];
    } else if (cp != 0xFFFFFFFF && cp <= 0xFFFF) {
      for (int k = 0; k < 128; ++k)
        if (high_[k] == cp) {
          b = static_cast<unsigned char>(0x80 + k);
          break;
        }
    }
    if (b == 0) {
      // decodeUtf8 has already moved i, so the offset reported is the saved start.
      if (badOffset) *badOffset = start;
      return false;
    }
    out += char(b);
  }
  return true;
}

std::string CodePage::fromUtf8Lossy(std::string_view utf8) const {
  std::string out;
  // Text that fits the page is done in one pass. Otherwise the partial result is dropped and each
  // character is converted alone.
  if (fromUtf8(utf8, out)) return out;
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    decodeUtf8(utf8, i);
    std::string piece;
    // A piece that fails becomes one "?". A cut-off E2 82 at the end gives two, since decodeUtf8
    // steps over it byte by byte.
    out += fromUtf8(utf8.substr(start, i - start), piece) ? piece : std::string("?");
  }
  return out;
}

}  // namespace klq
