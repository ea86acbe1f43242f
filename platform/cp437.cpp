#include "platform/cp437.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "platform/ascii_words.h"

namespace vx {

namespace {

// What each code shows. 0 is a blank; 1-31 and 127 are the glyphs a PC
// draws for them; 255 is the no-break space.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0-31
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 32-127: ASCII, and the house for 127
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 128-255
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Characters that are not in the table but that people type, or that
// other code pages use, for a CP437 letter.
struct Alias {
  char32_t codePoint;
  std::uint8_t code;
};
constexpr Alias kAliases[] = {
    {0x03B2, 225},  // β, where CP437 has ß
    {0x03BC, 230},  // μ (Greek mu), where CP437 has µ (micro sign)
    {0x2126, 234},  // Ω (ohm sign)
    {0x2211, 228},  // ∑ (n-ary sum)
    {0x2208, 238},  // ∈ (element of)
    {0x03D5, 237},  // ϕ (phi symbol)
};

// Code point → code for every glyph above 127 and every alias. ASCII is
// handled before the lookup, so the PC glyphs of 1-31 and 127 only add
// their own code points here.
std::unordered_map<char32_t, std::uint8_t> BuildReverse() {
  std::unordered_map<char32_t, std::uint8_t> reverse;
  for (int code = 1; code < 256; ++code)
    if (kGlyphs[code] >= 0x80) reverse.emplace(kGlyphs[code], static_cast<std::uint8_t>(code));
  for (const Alias& alias : kAliases) reverse.emplace(alias.codePoint, alias.code);
  return reverse;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kGlyphs[code]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<std::uint8_t>(codePoint);
  static const std::unordered_map<char32_t, std::uint8_t> reverse = BuildReverse();
  const auto found = reverse.find(codePoint);
  if (found == reverse.end()) return std::nullopt;
  return found->second;
}

char* PutUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, PutUtf8(bytes, c));
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<std::uint8_t>(text[pos]);
  std::size_t extra = 0;
  char32_t c = 0, minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;  // a continuation byte, or a lead no character has
  }
  if (text.size() - pos <= extra) return std::nullopt;  // cut short
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<std::uint8_t>(text[pos + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return c;
}

// Both forms copy eight printable or plain ASCII bytes, the most of any
// text, as they are, a word at a time.
char* PutCp437AsUtf8(char* out, std::string_view cp437) {
  return ascii_words::PutByWords(
      out, cp437, [](std::uint64_t word) { return ascii_words::NotAscii(word) == 0; },
      [](char* at, std::uint8_t code) {
        if (code >= 0x80) return PutUtf8(at, kGlyphs[code]);
        *at = static_cast<char>(code);
        return at + 1;
      });
}

char* PutCp437Glyphs(char* out, std::string_view cp437) {
  return ascii_words::PutByWords(
      out, cp437, [](std::uint64_t word) { return ascii_words::NotPrintable(word) == 0; },
      [](char* at, std::uint8_t code) { return PutUtf8(at, kGlyphs[code]); });
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out(cp437.size() * kLongestUtf8OfCp437, '\0');
  out.resize(static_cast<std::size_t>(PutCp437AsUtf8(out.data(), cp437) - out.data()));
  return out;
}

std::string EscapedForTerminal(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::optional<char32_t> c = DecodeUtf8(text, pos);
    if (!c) ++pos;  // one byte that is not UTF-8
    if (c && *c >= 0x20 && (*c < 0x7F || *c >= 0xA0)) {
      out.append(text, start, pos - start);
      continue;
    }
    for (std::size_t k = start; k < pos; ++k) {
      const auto byte = static_cast<std::uint8_t>(text[k]);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace vx
