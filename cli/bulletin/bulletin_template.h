// The sysop's own bulletin: a text or ANSI art file in code page 437 whose
// placeholders are filled in from the rankings, every other byte passed
// through as it is.
//
// A placeholder is a brace, a word of lower-case letters, more words of
// letters and digits after dots, optionally a colon and a width, and the
// closing brace, all on one line: {callers.1.name}, {board}, {last.3.date:8}.
// Only that form is read as one; any other brace ({ alone, {{, {Name}, a
// brace in ANSI art) is text. A placeholder of that form that names
// nothing known is an error, so that a misspelt one is never written out.
//
//   {SECTION.N.name}   the rank's name, 31 columns
//   {SECTION.N.city}   the rank's city/state, 24 columns
//   {SECTION.N.count}  callers, uploaders, downloaders: the count, 5 columns
//   {SECTION.N.date}   newest, last: the day, YYYY-MM-DD, 10 columns
//   {board}            the board's name (--title), as long as it is
//   {date}             today, YYYY-MM-DD
//
// SECTION is a word of --sections, N a rank from 1 to 99. A width
// (:1 to :255) replaces the columns given: a text is cut or padded with
// blanks on the right, a count right-aligned and, when it does not fit,
// shown as asterisks. A rank that nobody holds is blanks.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bulletin/bulletin_options.h"
#include "cli/bulletin/bulletin_ranking.h"

namespace vx::cli {

// The largest template read.
inline constexpr std::size_t kMostTemplateBytes = 256 * 1024;
// The widest a placeholder's width may ask for.
inline constexpr int kMostPlaceholderWidth = 255;

enum class TemplateValue { Name, City, Count, Date, Board, Today };

struct Placeholder {
  TemplateValue value = TemplateValue::Board;
  BulletinSection section = BulletinSection::Callers;  // the ranked values
  int rank = 0;                                        // from 1
  std::optional<int> width;
};

// A template cut into its pieces: text as it stands, and placeholders.
struct ParsedTemplate {
  struct Piece {
    std::size_t offset = 0;  // text: where it lies in the template
    std::size_t size = 0;
    std::optional<Placeholder> placeholder;  // set: a placeholder instead of text
  };
  std::vector<Piece> pieces;
  // The highest rank the template asks of each section, by BulletinSection.
  std::array<int, 5> ranks{};
};

// Why a template cannot be filled in: its line (from 1), the placeholder
// as written and what is wrong with it.
struct TemplateError {
  int line = 0;
  std::string placeholder;
  std::string why;
};

// Cuts the template into its pieces; an error for the first placeholder
// that names nothing known or asks for a width out of range.
std::optional<TemplateError> ParseTemplate(std::string_view text, ParsedTemplate& parsed);

// The template with its placeholders filled in. `board` is the board's
// name and `today` today's day as YYYYMMDD; the values are written as the
// bulletin writes them, control bytes as '?'.
std::string FillTemplate(std::string_view text, const ParsedTemplate& parsed,
                         const BulletinRankings& rankings, std::string_view board, int today);

}  // namespace vx::cli
