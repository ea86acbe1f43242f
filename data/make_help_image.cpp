// Writes the F1 help picture VX172B.001 from its readable source:
// make_help_image SOURCE OUTPUT.
//
// The source (data/help_image.txt) holds the 25 screen rows in UTF-8 after
// a line "picture:", the 25 rows of attribute letters after "attributes:"
// and the letters' attributes after "legend:". The output is the memory
// image the program loads: marker 253, the segment and offset of the text
// screen (B800:0000), the length 4000, all little-endian, then the 2000
// cells row by row, each a CP437 character code and its attribute.
// Anything the program could not show as written (a row too long, a glyph
// CP437 has not, a letter without a legend entry) stops the tool with a
// message naming the row, so the build fails instead of shipping a broken
// picture.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int kRows = 25, kColumns = 80;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make_help_image: %s\n", why.c_str());
  std::exit(1);
}

// The code points of a UTF-8 line; nothing for malformed text.
std::optional<std::vector<char32_t>> CodePoints(const std::string& line) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < line.size();) {
    const std::optional<char32_t> cp = vx::DecodeUtf8(line, i);
    if (!cp) return std::nullopt;
    out.push_back(*cp);
  }
  return out;
}

// The lines after the line `label` up to `count` of them, taken verbatim.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& label,
                                 int count) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != label) continue;
    if (i + static_cast<std::size_t>(count) >= lines.size())
      Fail("fewer than " + std::to_string(count) + " lines after \"" + label + "\"");
    return {lines.begin() + static_cast<long>(i) + 1,
            lines.begin() + static_cast<long>(i) + 1 + count};
  }
  Fail("no line \"" + label + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_help_image SOURCE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + argv[1]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }

  // The legend: every line after "legend:" that is not a comment.
  std::map<char, int> legend;
  bool inLegend = false;
  for (const std::string& line : lines) {
    if (line == "legend:") {
      inLegend = true;
      continue;
    }
    if (!inLegend || line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    char letter = 0;
    int attribute = -1;
    if (!(fields >> letter >> attribute) || attribute < 0 || attribute > 255)
      Fail("legend line \"" + line + "\" is not a letter and an attribute 0-255");
    legend[letter] = attribute;
  }

  const std::vector<std::string> picture = Section(lines, "picture:", kRows);
  const std::vector<std::string> attributes = Section(lines, "attributes:", kRows);

  std::string image;
  image.push_back(static_cast<char>(0xFD));
  for (int word : {0xB800, 0x0000, kRows * kColumns * 2}) {
    image.push_back(static_cast<char>(word & 0xFF));
    image.push_back(static_cast<char>(word >> 8));
  }
  for (int r = 0; r < kRows; ++r) {
    const std::string where = "row " + std::to_string(r + 1);
    const std::optional<std::vector<char32_t>> glyphs =
        CodePoints(picture[static_cast<std::size_t>(r)]);
    if (!glyphs) Fail(where + " is not UTF-8");
    if (glyphs->size() > kColumns) Fail(where + " is wider than 80 characters");
    const std::string& letters = attributes[static_cast<std::size_t>(r)];
    if (letters.size() != kColumns) Fail("attribute " + where + " is not 80 letters");
    for (int c = 0; c < kColumns; ++c) {
      std::uint8_t code = 32;  // a short row is filled with blanks
      if (c < static_cast<int>(glyphs->size())) {
        const std::optional<std::uint8_t> mapped =
            vx::UnicodeToCp437((*glyphs)[static_cast<std::size_t>(c)]);
        if (!mapped) Fail(where + ", column " + std::to_string(c + 1) + ": no CP437 glyph");
        code = *mapped;
      }
      const auto found = legend.find(letters[static_cast<std::size_t>(c)]);
      if (found == legend.end())
        Fail(where + ", column " + std::to_string(c + 1) + ": letter not in the legend");
      image.push_back(static_cast<char>(code));
      image.push_back(static_cast<char>(found->second));
    }
  }

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  out.close();
  if (!out) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
