#include "cli/bulletin/bulletin_options.h"

#include <charconv>

namespace vx::cli {

namespace {

constexpr std::array<BulletinSectionInfo, 5> kSections = {{
    {BulletinSection::Callers, "callers", "TOP CALLERS", RankedBy::Count, UserField::CallCount,
     "Calls"},
    {BulletinSection::Uploaders, "uploaders", "TOP UPLOADERS", RankedBy::Count,
     UserField::UploadCount, "Uploads"},
    {BulletinSection::Downloaders, "downloaders", "TOP DOWNLOADERS", RankedBy::Count,
     UserField::DownloadCount, "Downloads"},
    {BulletinSection::Newest, "newest", "NEWEST MEMBERS", RankedBy::Day,
     UserField::SubscriptionDate, "Member since"},
    {BulletinSection::Last, "last", "LAST CALLERS", RankedBy::Day, UserField::LastCall,
     "Last call"},
}};

}  // namespace

const std::array<BulletinSectionInfo, 5>& BulletinSections() { return kSections; }

const BulletinSectionInfo& SectionInfo(BulletinSection section) {
  return kSections[static_cast<std::size_t>(section)];
}

std::optional<std::vector<BulletinSection>> ParseSectionList(std::string_view list) {
  std::vector<BulletinSection> sections;
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view word = list.substr(0, comma);
    const BulletinSectionInfo* found = nullptr;
    for (const BulletinSectionInfo& info : kSections)
      if (info.word == word) found = &info;
    if (!found) return std::nullopt;
    for (const BulletinSection taken : sections)
      if (taken == found->section) return std::nullopt;
    sections.push_back(found->section);
    if (comma == std::string_view::npos) return sections;
    list.remove_prefix(comma + 1);
  }
}

std::optional<int> ParseRankCount(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || at != end || value < 1 || value > kMostRanks)
    return std::nullopt;
  return value;
}

std::string_view BulletinOptionsHelp() {
  return "  --sections LIST       the sections, in this order, separated by commas:\n"
         "                        callers, uploaders, downloaders, newest, last\n"
         "                        (default: all five in that order)\n"
         "  --top N               up to N users a section, 1 to 99 (default 10)\n"
         "  --title TEXT          the board's name, centred at the top\n"
         "  --exclude NAME        leave this user out, the name compared as show and\n"
         "                        vx's find tool compare it; may be given again\n"
         "  --exclude-file FILE   leave out the users named in FILE, one a line\n"
         "                        (at most 64 KiB)\n"
         "  --ansi                the bulletin in colour: ANSI SGR codes and code page\n"
         "                        437 line drawing\n"
         "  --html                a self-contained web page in UTF-8 instead\n"
         "  --chart               with --html: the charts of vxutil stats --svg too\n"
         "  --template FILE       fill in the placeholders of FILE, the sysop's own\n"
         "                        bulletin (at most 256 KiB), every other byte as it is:\n"
         "                        {SECTION.N.name}, {SECTION.N.city}, {SECTION.N.count}\n"
         "                        (callers, uploaders, downloaders) or {SECTION.N.date}\n"
         "                        (newest, last), {board} (--title) and {date} (today);\n"
         "                        a width after a colon, {callers.1.name:20}; a name\n"
         "                        unknown is an error (exit status 1); N is any rank\n"
         "                        to 99, and --sections and --top do not go with it\n";
}

}  // namespace vx::cli
