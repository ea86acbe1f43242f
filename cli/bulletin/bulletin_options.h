// What the bulletin command is asked for: its sections and their length,
// the board's name, the users left out, and the form it is written in.
// The words and limits of its command line live here too, so that the
// help, the parser and the template agree on them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userfile/user_fields.h"

namespace vx::cli {

// The sections of a bulletin, each a ranking of the users.
enum class BulletinSection { Callers, Uploaders, Downloaders, Newest, Last };

// What a section ranks by: a counter of the record, or a day.
enum class RankedBy { Count, Day };

struct BulletinSectionInfo {
  BulletinSection section;
  std::string_view word;     // in --sections and in the template's placeholders
  std::string_view heading;  // the heading line
  RankedBy by;
  UserField field;          // the field it ranks by
  std::string_view column;  // the value's column heading on the web page
};

// Every section in its default order.
const std::array<BulletinSectionInfo, 5>& BulletinSections();
// The entry of one section.
const BulletinSectionInfo& SectionInfo(BulletinSection section);

// The sections of a list such as "callers,last", in its order; nothing
// when a word is no section's or names one twice.
std::optional<std::vector<BulletinSection>> ParseSectionList(std::string_view list);

// The most ranks a section holds: two digits of rank.
inline constexpr int kMostRanks = 99;
inline constexpr int kDefaultRanks = 10;

// A rank count written in decimal, 1 to kMostRanks; nothing otherwise.
std::optional<int> ParseRankCount(std::string_view text);

enum class BulletinForm {
  Plain,     // code page 437, CR LF
  Ansi,      // the same in colour
  Html,      // a web page, UTF-8
  Template,  // the sysop's own text with its placeholders filled in
};

struct BulletinOptions {
  std::vector<BulletinSection> sections;  // empty: every section in the default order
  int top = kDefaultRanks;
  std::string title;                 // the board's name, code page 437
  std::vector<std::string> exclude;  // names, code page 437, as typed
  std::string excludeFile;           // one name a line
  BulletinForm form = BulletinForm::Plain;
  std::string templateFile;  // --template
  bool chart = false;        // --html: the stats charts too
};

// The bulletin command's own options as its help lists them.
std::string_view BulletinOptionsHelp();
// The examples its help and the program's end with.
inline constexpr std::string_view kBulletinExamples =
    "  # crontab: the board's bulletins, plain and in colour, each written whole,\n"
    "  # then the report (VX.CFG in /srv/bbs names the user file)\n"
    "  0 4 * * * cd /srv/bbs && vxutil bulletin -o BLT1.TXT && vxutil bulletin --ansi"
    " -o BLT1.ANS && vxutil print --sort\n"
    "  # the sysop's own bulletin filled in, and the web page with the charts\n"
    "  vxutil bulletin --template blt2.tpl --exclude-file sysops.txt -o BLT2.ANS\n"
    "  vxutil bulletin --html --chart --title \"THE RUSTY MODEM\" -o /var/www/top.html\n";

}  // namespace vx::cli
