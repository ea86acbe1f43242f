#include "expected_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

namespace e2e {

namespace {

// Code page 437, sixteen codes a row; 0 shows as a blank and 255 as the
// no-break space.
constexpr const char* kCodePage[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",
};

// The code points of a UTF-8 text.
std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone gives the sequence length, so the input has to be valid UTF-8. For ░ (E2
    // 96 91), E2 >> 4 is 14, so the length is 3; the low bits 2, 16 and 11 (hex) then join to
    // U+2591.
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // The size check keeps a sequence cut off at the end of the text from being read past its last
    // byte.
    for (int k = 1; k < len && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// The table is built on the first call and shared afterwards. Each row of the code page must
// decode to at least 16 characters, or at() throws while the table is being built.
const std::array<char32_t, 256>& Glyphs() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int row = 0; row < 16; ++row) {
      const std::u32string codes = Decode(kCodePage[row]);
      for (int k = 0; k < 16; ++k)
        t[static_cast<std::size_t>(row * 16 + k)] = codes.at(static_cast<std::size_t>(k));
    }
    return t;
  }();
  return table;
}

std::string CodePoint(char32_t ch) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "'%s' U+%04X", Utf8(ch).c_str(), static_cast<unsigned>(ch));
  return buf;
}

// How one expected cell differs from what the terminal shows; empty when
// it does not.
std::string Difference(const ExpectedScreen::Cell& want, const VtermSession::Cell& got,
                       Display display, bool margin) {
  // Each mismatch appends a fragment, so one cell can report several at once, and an empty result
  // means equal. The character is compared in the same way for every display and for the margin.
  std::ostringstream out;
  if (got.ch != want.ch)
    out << " char " << CodePoint(got.ch) << " for " << CodePoint(want.ch) << ";";
  if (margin) {
    // Outside the 80x25 screen: blank, light grey on black, nothing else.
    if (got.fg != 7 || got.bg != 0) out << " fg " << got.fg << " bg " << got.bg << ";";
    // Colour values alone cannot tell a default colour from an explicitly set 7 on 0, so the
    // monochrome case also asks for the default flags.
    if (display == Display::Monochrome && (!got.fgDefault || !got.bgDefault)) out << " coloured;";
    if (got.bold || got.underline || got.reverse || got.blink) out << " attributes;";
    return out.str();
  }
  // Attribute layout: bits 0-3 foreground, bits 4-6 background, bit 7 blink. For example 0x9E is
  // foreground 14 on background 1, blinking.
  const int fg = want.attr & 0x0F, bg = (want.attr >> 4) & 0x07;
  const bool blink = (want.attr & 0x80) != 0;
  if (got.blink != blink) out << " blink " << got.blink << ";";
  if (got.italic) out << " italic;";
  if (display == Display::Colour) {
    if (got.fg != fg) out << " fg " << got.fg << " for " << fg << ";";
    if (got.bg != bg) out << " bg " << got.bg << " for " << bg << ";";
    if (got.bold || got.underline || got.reverse)
      out << " bold/underline/reverse " << got.bold << got.underline << got.reverse << ";";
  } else if (display == Display::EightColours) {
    // Only the low three foreground bits fit in eight colours, and bit 3 must arrive as bold:
    // foreground 14 is expected as colour 6 with bold.
    if (got.fg != (fg & 7)) out << " fg " << got.fg << " for " << (fg & 7) << ";";
    if (got.bg != bg) out << " bg " << got.bg << " for " << bg << ";";
    if (got.bold != ((fg & 8) != 0)) out << " bold " << got.bold << ";";
    if (got.underline || got.reverse)
      out << " underline/reverse " << got.underline << got.reverse << ";";
  } else {
    // No colour at all; the monochrome adapter's attributes.
    const bool reverse = bg == 7;
    const bool bold = (fg & 8) != 0;
    // Bit 3 is masked off first, so foregrounds 1 and 9 both need underline, and 9 needs bold as
    // well. Attribute 0x70 has background 7 and needs reverse alone.
    const bool underline = (fg & 7) == 1;
    if (!got.fgDefault || !got.bgDefault) out << " colour fg " << got.fg << " bg " << got.bg << ";";
    if (got.reverse != reverse) out << " reverse " << got.reverse << ";";
    if (got.bold != bold) out << " bold " << got.bold << ";";
    if (got.underline != underline) out << " underline " << got.underline << ";";
  }
  return out.str();
}

struct Comparison {
  int differences = 0;
  std::string report;
};

// Counts every differing cell of the terminal, including those beyond 80x25, which are held
// against a default blank cell. With withReport false only the count is filled in, which suits
// polling.
Comparison Compare(const VtermSession& s, const ExpectedScreen& expected, Display display,
                   bool withReport) {
  Comparison result;
  const ExpectedScreen::Cell marginCell;
  std::ostringstream report;
  std::vector<int> rows;
  for (int r = 1; r <= s.Rows(); ++r) {
    for (int c = 1; c <= s.Cols(); ++c) {
      const bool margin = r > ExpectedScreen::kRows || c > ExpectedScreen::kColumns;
      const ExpectedScreen::Cell& want = margin ? marginCell : expected.At(r, c);
      const std::string diff = Difference(want, s.CellAt(r, c), display, margin);
      if (diff.empty()) continue;
      // Only the first 12 cells are described, to keep the message readable; the count still
      // covers them all.
      if (withReport && result.differences < 12) {
        char attr[8];
        std::snprintf(attr, sizeof attr, "%d", want.attr);
        report << "  row " << r << " col " << c << " (want attr " << attr << "):" << diff << "\n";
      }
      // The scan goes row by row, so comparing with the last entry is enough to list each row
      // once.
      if (rows.empty() || rows.back() != r) rows.push_back(r);
      ++result.differences;
    }
  }
  if (withReport && result.differences > 0) {
    report << "  " << result.differences << " cells differ; rows wanted / shown:\n";
    for (std::size_t i = 0; i < rows.size() && i < 4; ++i) {
      const int r = rows[i];
      // A row below 25 belongs to the margin and has no expected text, so only the shown one is
      // printed.
      if (r <= ExpectedScreen::kRows) report << "  " << r << " want |" << expected.Row(r) << "|\n";
      report << "  " << r << " show |" << s.Row(r) << "|\n";
    }
    report << "screen:\n" << s.ScreenDump() << "\n";
    result.report = report.str();
  }
  return result;
}

}  // namespace

// The inverse of Decode for one character: the lead byte carries the top bits and each following
// byte six more. U+00E9 becomes C3 A9, as E9 >> 6 is 3 and E9 & 3F is 29.
std::string Utf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

char32_t Cp437Glyph(unsigned char code) { return Glyphs()[code]; }

ExpectedScreen::ExpectedScreen() : cells_(static_cast<std::size_t>(kRows * kColumns)) {}

// Row and column count from 1. at() checks only the combined index, so column 81 of row 1 would
// land on row 2, column 1; callers must keep each coordinate in range themselves.
ExpectedScreen::Cell& ExpectedScreen::At(int row, int col) {
  return cells_.at(static_cast<std::size_t>((row - 1) * kColumns + (col - 1)));
}

const ExpectedScreen::Cell& ExpectedScreen::At(int row, int col) const {
  return cells_.at(static_cast<std::size_t>((row - 1) * kColumns + (col - 1)));
}

ExpectedScreen& ExpectedScreen::Text(int row, int col, std::string_view cp437, int attr) {
  // Cells outside the grid are skipped one by one, so text starting left of column 1 still shows
  // its visible part. The cast to unsigned char keeps codes above 127 from becoming negative
  // indexes.
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < 1 || c > kColumns || row < 1 || row > kRows) continue;
    At(row, c) = {Cp437Glyph(static_cast<unsigned char>(cp437[i])), attr};
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Glyphs(int row, int col, std::string_view utf8, int attr) {
  // Decoding first makes the index count characters, not bytes, so each glyph takes one column
  // whatever its UTF-8 length.
  const std::u32string text = Decode(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c < 1 || c > kColumns || row < 1 || row > kRows) continue;
    At(row, c) = {text[i], attr};
  }
  return *this;
}

ExpectedScreen& ExpectedScreen::Fill(int top, int left, int bottom, int right, char32_t ch,
                                     int attr) {
  // The rectangle is clipped to the grid; one that is inverted or wholly outside leaves the cells
  // as they are.
  for (int r = std::max(top, 1); r <= std::min(bottom, kRows); ++r)
    for (int c = std::max(left, 1); c <= std::min(right, kColumns); ++c) At(r, c) = {ch, attr};
  return *this;
}

ExpectedScreen& ExpectedScreen::Paint(int top, int left, int bottom, int right, int attr) {
  for (int r = std::max(top, 1); r <= std::min(bottom, kRows); ++r)
    for (int c = std::max(left, 1); c <= std::min(right, kColumns); ++c) At(r, c).attr = attr;
  return *this;
}

ExpectedScreen& ExpectedScreen::Frame(int top, int left, int bottom, int right, int style,
                                      int attr) {
  // Any style other than 2 gets single vertical sides with double horizontal ones.
  const bool doubleFrame = style == 2;
  const char32_t tl = doubleFrame ? U'╔' : U'╒', tr = doubleFrame ? U'╗' : U'╕';
  const char32_t bl = doubleFrame ? U'╚' : U'╘', br = doubleFrame ? U'╝' : U'╛';
  const char32_t across = U'═', down = doubleFrame ? U'║' : U'│';
  Fill(top, left + 1, top, right - 1, across, attr);
  Fill(bottom, left + 1, bottom, right - 1, across, attr);
  Fill(top + 1, left, bottom - 1, left, down, attr);
  Fill(top + 1, right, bottom - 1, right, down, attr);
  // The corners are written directly, without the clipping Fill does, so all four must lie inside
  // the grid.
  At(top, left) = {tl, attr};
  At(top, right) = {tr, attr};
  At(bottom, left) = {bl, attr};
  At(bottom, right) = {br, attr};
  return *this;
}

ExpectedScreen& ExpectedScreen::Backdrop() { return Fill(1, 1, kRows, kColumns, U'░', 7); }

ExpectedScreen& ExpectedScreen::Box(int top, int width, const std::vector<std::string>& lines,
                                    int frame, int text) {
  // For width 20 the frame stands in columns 28 and 51, and the text runs from 30 to 49. Lines are
  // not cut to the width, so a longer one would write over the right frame; BreakLines prepares
  // them.
  const int left = BoxLeft(width), right = BoxRight(width);
  const int n = static_cast<int>(lines.size());
  Fill(top, left, top + n + 1, right, U' ', frame);
  Frame(top, left, top + n + 1, right, 2, frame);
  for (int k = 1; k <= n; ++k)
    Text(top + k, left + 2, lines[static_cast<std::size_t>(k - 1)], text);
  // The shadow is two columns to the right, starting one row below the top, and one row beneath,
  // shifted two columns right. Paint keeps the characters there, so what lies behind the box stays
  // readable in dark grey.
  Paint(top + 1, right + 1, top + n + 1, right + 2, 8);
  Paint(top + n + 2, left + 2, top + n + 2, right + 2, 8);
  return *this;
}

// Tries a break one position past the width and steps back to the nearest blank. "ONE TWO SIX" at
// width 8 starts with end at 9, steps back to the blank at 8 and yields "ONE TWO", then "SIX" from
// position 9. An empty or all-blank text gives one empty line.
std::vector<std::string> ExpectedScreen::BreakLines(std::string_view text, int width) {
  // Positions count from 1, as in the layout rule; a position past the end
  // holds no character and so no blank.
  const int length = static_cast<int>(text.size());
  auto blankAt = [&](int pos) {
    return pos <= length && text[static_cast<std::size_t>(pos - 1)] == ' ';
  };
  std::vector<std::string> lines;
  int start = 1;
  for (;;) {
    while (blankAt(start)) ++start;
    int end = start + width;
    while (end <= length && !blankAt(end) && end > start) --end;
    if (start <= length)
      lines.emplace_back(
          text.substr(static_cast<std::size_t>(start - 1),
                      static_cast<std::size_t>(std::min(end - start, length - start + 1))));
    else
      lines.emplace_back();
    // The blank at the break belongs to neither line, so the next one starts after it.
    start = end + 1;
    if (end >= length) break;
  }
  return lines;
}

// Packs colours and blink back into an attribute byte; bold, underline and reverse are not read,
// so the result suits a session showing the 16 colours directly.
ExpectedScreen ExpectedScreen::Of(const VtermSession& s) {
  ExpectedScreen screen;
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kColumns; ++c) {
      const VtermSession::Cell cell = s.CellAt(r, c);
      screen.At(r, c) = {cell.ch,
                         (cell.fg & 0x0F) | ((cell.bg & 0x07) << 4) | (cell.blink ? 0x80 : 0)};
    }
  return screen;
}

std::string ExpectedScreen::Row(int row) const {
  std::string out;
  for (int c = 1; c <= kColumns; ++c) out += Utf8(At(row, c).ch);
  return out;
}

::testing::AssertionResult Shows(const VtermSession& s, const ExpectedScreen& expected,
                                 Display display) {
  const Comparison comparison = Compare(s, expected, display, true);
  if (comparison.differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screen differs from the one expected:\n"
                                       << comparison.report;
}

::testing::AssertionResult ShowsSoon(VtermSession& s, const std::vector<ExpectedScreen>& candidates,
                                     Display display, int maxMs, int* matched) {
  auto find = [&]() -> int {
    for (std::size_t i = 0; i < candidates.size(); ++i)
      if (Compare(s, candidates[i], display, false).differences == 0) return static_cast<int>(i);
    return -1;
  };
  s.WaitUntil([&] { return find() >= 0; }, maxMs);
  s.WaitUntilWaiting(maxMs);
  const int found = find();
  if (matched) *matched = found;
  if (found >= 0) return ::testing::AssertionSuccess();
  // Report against the candidate the terminal comes closest to.
  std::size_t closest = 0;
  int fewest = -1;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const int d = Compare(s, candidates[i], display, false).differences;
    if (fewest < 0 || d < fewest) fewest = d, closest = i;
  }
  return Shows(s, candidates[closest], display);
}

}  // namespace e2e
