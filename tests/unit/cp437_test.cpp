/*
 * Pins down the conversions between CP437 bytes, Unicode code points and UTF-8, plus the escaping
 * of text for a terminal. Printable codes are compared with glibc's iconv as an independent
 * reference, and control codes with a literal glyph list. The tests that follow lean on that
 * table: the round trip feeds its output back through UnicodeToCp437, and the bulk converters are
 * compared with a plain loop over it. Most tests are tables of cases run through one loop, and the
 * only process-wide state touched is the locale, in the column width test.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace vx {
namespace {

// glibc's own CP437 decoding of one byte, as a code point; 0 when it has none.
char32_t IconvCp437(std::uint8_t code) {
  // UTF-32LE fixes the byte order and writes no byte order mark, so one character is exactly four
  // bytes.
  iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(code)};
  unsigned char out[4] = {};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  // Anything but a full four bytes of output counts as no decoding. The converter is already
  // closed here, so this return leaks nothing.
  if (result == static_cast<std::size_t>(-1) || outLeft != 0) return 0;
  // The lowest byte comes first: code 0x82 gives E9 00 00 00, which is U+00E9 (é).
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

TEST(Cp437, PrintableCodesMatchIconv) {
  // Without the converter every reference value would be 0 and each code below would fail, so the
  // test stops here with the real cause.
  ASSERT_NE(IconvCp437('A'), 0u) << "glibc iconv has no CP437 converter";
  for (int code = 32; code <= 254; ++code) {
    // 127 has a glyph of its own in Cp437ToUnicode. It is checked in the next test, as is 255,
    // where this loop stops short.
    if (code == 127) continue;
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)),
              IconvCp437(static_cast<std::uint8_t>(code)))
        << "code " << code;
  }
}

TEST(Cp437, ControlCodesShowAsPcGlyphs) {
  // One char32_t per glyph, so code n sits at index n - 1: code 1 is ☺ at 0, code 31 is ▼ at 30.
  const std::u32string glyphs = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  ASSERT_EQ(glyphs.size(), 31u);
  for (int code = 1; code <= 31; ++code)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), glyphs[code - 1]) << "code " << code;
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
  EXPECT_EQ(Cp437ToUnicode(255), U'\u00A0');
}

// Every glyph reads back as its code, except 0: it shows as a blank, which
// reads back as 32. 255 (no-break space) reads back as 255.
TEST(Cp437, GlyphsReadBackAsTheirCodes) {
  for (int code = 1; code <= 255; ++code)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code)
        << "code " << code;
  EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(0)), 32);
}

TEST(Cp437, TypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<std::uint8_t> code;
  };
  // The mapping back is many to one: ß and β share 225, the micro sign and Greek mu 230, Greek
  // omega and the ohm sign 234. A character without a code gives nullopt, not a substitute.
  const Case cases[] = {
      {U'a', 'a'},           {U'\x1b', 27},
      {U'\x7f', 127},        {U'\0', 0},
      {U'é', 130},           {U'ß', 225},
      {U'β', 225},           {U'\u00B5', 230},
      {U'\u03BC', 230},      {U'\u03A9', 234},
      {U'\u2126', 234},      {U'░', 176},
      {U'\u00A0', 255},      {U'€', std::nullopt},
      {U'中', std::nullopt}, {U'\u0080', std::nullopt},  // C1 control: CP437 has no such code
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnicodeToCp437(c.typed), c.code)
        << "U+" << std::hex << static_cast<std::uint32_t>(c.typed);
  // Control characters keep their own value although they also have glyphs, so 27 is reached both
  // from U+001B and from ←.
  for (char32_t ascii = 0; ascii < 128; ++ascii) EXPECT_EQ(UnicodeToCp437(ascii), ascii);
}

TEST(Cp437, TextToUtf8KeepsAsciiAndControlBytes) {
  struct Case {
    std::string cp437, utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"USERS", "USERS"},
      {"\x82t\x82", "été"},
      {"A\r\n\x1b\x7f", "A\r\n\x1b\x7f"},  // no PC glyphs here: control bytes stay
      {std::string("\0\x8e\xe1\xb0\xff", 5), std::string("\0", 1) + "Äß░\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.utf8;
}

// Long texts are converted eight bytes at a time where they can be: every
// code at every place of a run of printable bytes, and the codes at the
// edges of the printable range side by side, give what the conversion of
// each byte alone gives.
TEST(Cp437, LongTextsConvertAsEachByteAlone) {
  // The reference conversion. Without glyphs, bytes below 0x80 are copied as they are; with
  // glyphs, they too go through the table.
  const auto byteByByte = [](const std::string& text, bool glyphs) {
    std::string out;
    for (const char ch : text) {
      const auto code = static_cast<std::uint8_t>(ch);
      if (!glyphs && code < 0x80)
        out += ch;
      else
        AppendUtf8(out, Cp437ToUnicode(code));
    }
    return out;
  };
  const auto converted = [](const std::string& text, bool glyphs) {
    // The Put functions write into raw memory and return the end of what they wrote, so the buffer
    // is sized for the worst case first and trimmed afterwards.
    std::string out(text.size() * kLongestUtf8OfCp437, '\0');
    const char* end = glyphs ? PutCp437Glyphs(out.data(), text) : PutCp437AsUtf8(out.data(), text);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
  };
  std::vector<std::string> texts;
  for (int code = 0; code < 256; ++code)
    for (std::size_t at = 0; at < 19; at += 3) {
      // 19 bytes are two groups of eight and a tail of three. The places 0, 3, ... 18 put the odd
      // byte in both groups and, at 18, in the tail.
      std::string text(19, 'M');
      text[at] = static_cast<char>(code);
      texts.push_back(text);
    }
  // The first eight bytes mix both sides of each edge within one group; the next text has whole
  // groups of a single edge value.
  texts.emplace_back("\x1f\x20\x7e\x7f\x80\xff\x20\x1f ABCDEFGH");
  texts.emplace_back(std::string(8, '\x7f') + std::string(8, ' ') + std::string(8, '\x1f'));
  for (const std::string& text : texts)
    for (const bool glyphs : {false, true})
      ASSERT_EQ(converted(text, glyphs), byteByByte(text, glyphs))
          << (glyphs ? "glyphs of " : "UTF-8 of ") << EscapedForTerminal(text);
}

TEST(Cp437, DecodingUtf8TakesOneWellFormedCharacter) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<char32_t> decoded;
    std::size_t length;  // the bytes taken
  };
  // On failure the position must not move, hence length 0. The rejected forms include C0 AF, which
  // would spell "/" in two bytes, and F4 90 80 80, which would be U+110000. Some literals are
  // split because a hex escape swallows any hex digit that follows it.
  const Case cases[] = {
      {"ASCII", "Ab", U'A', 1},
      {"NUL", std::string(1, '\0'), U'\0', 1},
      {"two bytes", "\xc3\x84!", U'Ä', 2},
      {"three bytes", "\xe2\x96\x91", U'░', 3},
      {"four bytes", "\xf0\x9f\x98\x80", U'\U0001F600', 4},
      {"the last code point", "\xf4\x8f\xbf\xbf", U'\U0010FFFF', 4},
      {"past U+10FFFF", "\xf4\x90\x80\x80", std::nullopt, 0},
      {"a stray continuation byte", "\x84", std::nullopt, 0},
      {"a lead no character has", "\xf8\x88\x80\x80\x80", std::nullopt, 0},
      {"cut short", "\xe2\x96", std::nullopt, 0},
      {"a lead before ASCII",
       "\xc3"
       "A",
       std::nullopt, 0},
      {"overlong two bytes", "\xc0\xaf", std::nullopt, 0},
      {"overlong three bytes", "\xe0\x80\xaf", std::nullopt, 0},
      {"overlong four bytes", "\xf0\x8f\xbf\xbf", std::nullopt, 0},
      {"a surrogate", "\xed\xa0\x80", std::nullopt, 0},
      {"nothing left", "", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(c.text, pos), c.decoded);
    EXPECT_EQ(pos, c.length);
  }
}

TEST(Cp437, DecodingUtf8StepsFromThePositionGiven) {
  const std::string text = "x\xc3\xa9\xe2\x82\xac";  // x é €
  // The position goes from 1 to 3 to 6, the end of the text, as é takes two bytes and € three.
  std::size_t pos = 1;
  EXPECT_EQ(DecodeUtf8(text, pos), U'é');
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(DecodeUtf8(text, pos), U'€');
  EXPECT_EQ(pos, text.size());
  EXPECT_EQ(DecodeUtf8(text, pos), std::nullopt);
  pos = 2;  // inside é
  EXPECT_EQ(DecodeUtf8(text, pos), std::nullopt);
  EXPECT_EQ(pos, 2u);
}

TEST(Cp437, EveryGlyphIsOneColumnWide) {
  const char* saved = std::setlocale(LC_CTYPE, nullptr);
  // Copied because a later setlocale call may overwrite the string it returned.
  const std::string previous = saved ? saved : "C";
  // wcwidth depends on LC_CTYPE. A failed setlocale changes nothing, so skipping here needs no
  // restore.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int code = 0; code <= 255; ++code)
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(code)))), 1)
        << "code " << code;
  std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(Cp437, TerminalEscapingKeepsCharactersAndWritesOutControls) {
  struct Case {
    std::string text, shown;
  };
  // Escapes are written per byte, as a backslash, x and two hex digits. Being well-formed UTF-8 is
  // not enough to pass: U+009B is a control, so both its bytes are written out, while U+00A0, just
  // past the C1 range, stays.
  const Case cases[] = {
      {"/srv/bbs/USERS", "/srv/bbs/USERS"},
      {"caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x98\x80"},
      {"a\x1b]2;x\x07"
       "b",
       "a\\x1b]2;x\\x07b"},
      {"\r\n\t\x7f", "\\x0d\\x0a\\x09\\x7f"},
      {std::string("\0", 1), "\\x00"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b"
       "2J"},                    // U+009B, the C1 CSI
      {"\xc2\xa0", "\xc2\xa0"},  // the no-break space is a character
      {"\x9b"
       "2J",
       "\\x9b"
       "2J"},                      // a byte that is no UTF-8
      {"\xc3", "\\xc3"},           // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},  // overlong
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedForTerminal(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace vx
