// What a PDF that a driver queue printed shows, read back with the poppler
// tools (pdfinfo, pdftotext) and compared with the report it came from.
//
// The text filter of a PDF queue embeds its font without a table from
// glyphs back to characters, so pdftotext gives each glyph's number in the
// font instead of the character. The comparison therefore does not read
// the characters: it places every glyph on its row and column from its
// position on the page, and requires one consistent one-to-one coding
// between the report's characters and the glyphs, whatever the coding is.
// Every character then has to stand, as one and the same glyph, exactly
// where the report puts it, and two different characters can never print
// alike (a missing-glyph box for two letters breaks the coding).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

// One page as rows of glyphs: row 0 is the page's first text line; a cell
// that no glyph covers holds 0.
using PageGlyphs = std::vector<std::u32string>;

struct PdfText {
  int pages = 0;         // pdfinfo's page count
  std::string pageSize;  // pdfinfo's "Page size", e.g. "612 x 792 pts (letter)"
  std::string title;     // the document's title
  std::vector<PageGlyphs> glyphs;
};

// Reads the PDF held in `bytes` (written to a file in `workDir`); false
// with the reason when the tools are missing or fail.
bool ReadPdf(const std::string& bytes, const std::string& workDir, PdfText& pdf, std::string& why);

// The report's pages from its lines (each without its CR LF): the lines
// up to each line that holds only a form feed, every code page 437 byte
// as the glyph a PC shows for it, blanks at the ends of lines left out.
std::vector<std::vector<std::u32string>> ReportPages(const std::vector<std::string>& lines);

// Every page of the PDF shows the report page of the same number, each
// line on its row and each character in its column, under one coding.
::testing::AssertionResult ShowsReportPages(const PdfText& pdf,
                                            const std::vector<std::vector<std::u32string>>& pages);

}  // namespace e2e
