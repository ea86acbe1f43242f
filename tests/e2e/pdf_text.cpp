/*
 * Turns a PDF into rows and columns of glyphs and compares them with the lines of a text report.
 * ReadPdf saves the bytes, runs pdfinfo for the document's properties and pdftotext for word
 * positions, then passes the boxes through ParseBoxes and Grid. ReportPages brings the report into
 * the same shape, pages of glyph rows, so ShowsReportPages can walk both cell by cell. That
 * comparison asks for a consistent one-to-one pairing of glyphs over the whole document, not for
 * equal code points.
 */
#include "pdf_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "expected_screen.h"
#include "private_cups.h"

namespace e2e {

namespace {

constexpr const char* kPdfinfo = "/usr/bin/pdfinfo";
constexpr const char* kPdftotext = "/usr/bin/pdftotext";

// One word of pdftotext -bbox: where it starts and ends on the page, and
// its glyphs.
struct Word {
  // Page coordinates: xMin gives the column and yMin the row, while xMax serves only to measure
  // the width of a glyph.
  double xMin = 0, yMin = 0, xMax = 0;
  std::u32string glyphs;
};

std::u32string FromUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length, and the mask below keeps its payload bits: E2 94 80
    // has length 3, mask 0F, and yields 02, then 94, then 2500 (hex). A sequence cut off by the
    // end of the text yields the bits read so far.
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? c : c & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out += code;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  std::string out;
  // One pass from left to right, never rescanning its own output, so "&amp;lt;" becomes "&lt;" and
  // not "<". An ampersand that starts none of the listed entities is copied as it is.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, character] : kEntities) {
      const std::string_view e(entity);
      if (text.compare(i, e.size(), e) == 0) {
        out += character;
        i += e.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// The words of each page in the HTML that pdftotext -bbox writes.
std::vector<std::vector<Word>> ParseBoxes(const std::string& html) {
  std::vector<std::vector<Word>> pages;
  static const std::regex kWord(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">"
      "([^<]*)</word>");
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = html.find("<page ", at);
    if (start == std::string::npos) break;
    std::size_t end = html.find("</page>", start);
    if (end == std::string::npos) end = html.size();
    const std::string page = html.substr(start, end - start);
    // Added before any word is matched, so a page without text still holds its place and page
    // numbers stay in step with the report.
    std::vector<Word>& words = pages.emplace_back();
    for (std::sregex_iterator w(page.begin(), page.end(), kWord), none; w != none; ++w) {
      Word word;
      word.xMin = std::stod((*w)[1]);
      word.yMin = std::stod((*w)[2]);
      word.xMax = std::stod((*w)[3]);
      word.glyphs = FromUtf8(Unescaped((*w)[4]));
      if (!word.glyphs.empty()) words.push_back(word);
    }
    at = end;
  }
  return pages;
}

// The value of one "Name:   value" line of pdfinfo.
std::string InfoField(const std::string& info, const std::string& name) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    // The colon is part of the comparison, so "Page size" cannot match the "Pages:" line. A field
    // that is absent and one that is blank both come back as "".
    if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
    const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

// Places the words on a grid of rows and columns. The pitches come from
// the document itself: a glyph's width from its longest word, a row's
// height from the closest two rows of any page; column 0 is the leftmost
// glyph of the document, row 0 each page's first text line.
std::vector<PageGlyphs> Grid(const std::vector<std::vector<Word>>& pages) {
  double width = 0, height = 0, left = 1e9;
  std::size_t longest = 0;
  for (const std::vector<Word>& words : pages) {
    std::vector<double> rows;
    for (const Word& w : words) {
      left = std::min(left, w.xMin);
      rows.push_back(w.yMin);
      // The longest word spreads rounding in the coordinates over the most glyphs, which keeps
      // columns far to the right from drifting.
      if (w.glyphs.size() > longest) {
        longest = w.glyphs.size();
        width = (w.xMax - w.xMin) / static_cast<double>(w.glyphs.size());
      }
    }
    std::sort(rows.begin(), rows.end());
    // Tops no more than 0.5 apart count as one row. If no page has two rows, height stays 0 and
    // every word goes to row 0.
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (rows[i] - rows[i - 1] > 0.5 && (height == 0 || rows[i] - rows[i - 1] < height))
        height = rows[i] - rows[i - 1];
  }
  std::vector<PageGlyphs> grid;
  for (const std::vector<Word>& words : pages) {
    PageGlyphs& page = grid.emplace_back();
    if (words.empty() || width <= 0) continue;
    double top = 1e9;
    for (const Word& w : words) top = std::min(top, w.yMin);
    for (const Word& w : words) {
      // With top 60 and height 12, a word at yMin 96 lands on row 3; with left 36 and width 6,
      // xMin 66 gives column 5. Both differences start from a minimum, so neither index can be
      // negative.
      const std::size_t row =
          height > 0 ? static_cast<std::size_t>(std::lround((w.yMin - top) / height)) : 0;
      const std::size_t col = static_cast<std::size_t>(std::lround((w.xMin - left) / width));
      if (page.size() <= row) page.resize(row + 1);
      std::u32string& line = page[row];
      // U'\0' marks a cell no word covers, which the comparison treats differently from a space
      // glyph.
      if (line.size() < col + w.glyphs.size()) line.resize(col + w.glyphs.size(), U'\0');
      for (std::size_t k = 0; k < w.glyphs.size(); ++k) line[col + k] = w.glyphs[k];
    }
  }
  return grid;
}

std::string Printable(const std::u32string& line) {
  std::string out;
  for (const char32_t c : line) {
    if (c >= 0x20 || c == 0) {
      out += c == 0 ? std::string(" ") : Utf8(c);  // a cell without a glyph as a blank
      continue;
    }
    // Only codes below 20 hex get here, so the text is at most four characters, such as "<1F>".
    char code[8];
    std::snprintf(code, sizeof code, "<%02X>", static_cast<unsigned>(c));
    out += code;
  }
  return out;
}

}  // namespace

// Returns false with the reason in `why`, which success leaves untouched. When pdftotext fails,
// the page count, size and title in `pdf` are already set but its glyphs are not.
bool ReadPdf(const std::string& bytes, const std::string& workDir, PdfText& pdf, std::string& why) {
  for (const char* tool : {kPdfinfo, kPdftotext})
    if (!std::ifstream(tool)) {
      why = std::string(tool) + " is missing; scripts/deps.sh installs poppler-utils";
      return false;
    }
  const std::string file = workDir + "/caught.pdf";
  // The temporary stream closes at the end of this statement, so the whole document is on disk
  // before pdfinfo opens it.
  std::ofstream(file, std::ios::binary) << bytes;
  const std::string infoOut = workDir + "/pdfinfo.out", boxesOut = workDir + "/boxes.html";
  // Empties what an earlier call with the same workDir may have left, so old output is not taken
  // for this document's.
  std::ofstream(infoOut, std::ios::trunc);
  if (cups_test::RunProgram({kPdfinfo, file}, infoOut) != 0) {
    why = "pdfinfo cannot read the document:\n" + cups_test::ReadFile(infoOut);
    return false;
  }
  const std::string info = cups_test::ReadFile(infoOut);
  pdf.pages = std::atoi(InfoField(info, "Pages").c_str());
  pdf.pageSize = InfoField(info, "Page size");
  pdf.title = InfoField(info, "Title");
  std::ofstream(boxesOut, std::ios::trunc);
  if (cups_test::RunProgram({kPdftotext, "-bbox", file, boxesOut}, boxesOut + ".log") != 0) {
    why = "pdftotext cannot read the document:\n" + cups_test::ReadFile(boxesOut + ".log");
    return false;
  }
  pdf.glyphs = Grid(ParseBoxes(cups_test::ReadFile(boxesOut)));
  return true;
}

std::vector<std::vector<std::u32string>> ReportPages(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::u32string>> pages(1);
  for (const std::string& line : lines) {
    // A form feed breaks the page only as a line of its own. Empty lines are kept as empty rows,
    // because row numbers must agree with the grid.
    if (line == "\f") {
      pages.emplace_back();
      continue;
    }
    std::u32string glyphs;
    for (const char c : line) glyphs += Cp437Glyph(static_cast<unsigned char>(c));
    while (!glyphs.empty() && glyphs.back() == U' ') glyphs.pop_back();
    pages.back().push_back(glyphs);
  }
  // Lines "a", "\f" give one page, not two; a report with no lines at all keeps its single empty
  // page.
  if (pages.back().empty() && pages.size() > 1) pages.pop_back();  // after the last form feed
  return pages;
}

::testing::AssertionResult ShowsReportPages(const PdfText& pdf,
                                            const std::vector<std::vector<std::u32string>>& pages) {
  if (pdf.glyphs.size() != pages.size())
    return ::testing::AssertionFailure()
           << "the PDF has " << pdf.glyphs.size() << " pages of text, the report " << pages.size();
  // Shared by all pages, so a pairing made on the first page binds the last one too.
  std::map<char32_t, char32_t> toReport, toGlyph;
  std::ostringstream faults;
  int count = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const PageGlyphs& shown = pdf.glyphs[p];
    const std::size_t rows = std::max(shown.size(), pages[p].size());
    for (std::size_t r = 0; r < rows; ++r) {
      const std::u32string expected = r < pages[p].size() ? pages[p][r] : U"";
      const std::u32string glyphs = r < shown.size() ? shown[r] : U"";
      bool fine = true;
      for (std::size_t c = 0; c < std::max(expected.size(), glyphs.size()) && fine; ++c) {
        const char32_t want = c < expected.size() ? expected[c] : U' ';
        const char32_t glyph = c < glyphs.size() ? glyphs[c] : U'\0';
        if (glyph == U'\0') {
          fine = want == U' ';  // only a blank may leave its cell empty
          continue;
        }
        // emplace keeps an existing entry, so the first meeting of two glyphs sets the pair and
        // later ones must repeat it. Once X has stood for A, X in place of B fails through
        // toReport, and Y in place of A through toGlyph.
        const auto [report, newReport] = toReport.emplace(glyph, want);
        const auto [back, newGlyph] = toGlyph.emplace(want, glyph);
        fine = report->second == want && back->second == glyph;
      }
      // Every differing line is counted, but only the first five are written out.
      if (!fine && ++count <= 5)
        faults << "\npage " << p + 1 << ", line " << r + 1 << ": the report has \""
               << Printable(expected) << "\", the PDF \"" << Printable(glyphs) << "\"";
    }
  }
  if (count > 0) return ::testing::AssertionFailure() << count << " lines differ:" << faults.str();
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
