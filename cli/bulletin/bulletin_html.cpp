#include "cli/bulletin/bulletin_html.h"

#include "cli/bulletin/bulletin_text.h"
#include "cli/stats/stats_svg.h"
#include "cli/text_encoding.h"
#include "userfile/user_record.h"

namespace vx::cli {

namespace {

constexpr std::string_view kStyle =
    "body{margin:2em auto;max-width:60em;padding:0 1em;background:#0b1a3a;color:#e6e6e6;"
    "font-family:\"DejaVu Sans Mono\",Menlo,Consolas,monospace}\n"
    "h1{text-align:center;color:#fff;border-bottom:3px double #5fafd7;padding-bottom:.3em}\n"
    "h2{color:#ffd75f;font-size:1.1em;border-bottom:1px solid #5fafd7;margin-top:1.6em}\n"
    "table{border-collapse:collapse;width:100%;table-layout:fixed}\n"
    "th.rank{width:3em}\n"
    "th:nth-child(2){width:45%}\n"
    "th:nth-child(3){width:35%}\n"
    "th,td{padding:.15em .6em;text-align:left;white-space:pre;overflow:hidden}\n"
    "th{color:#5fafd7;font-weight:normal}\n"
    ".rank,.value{text-align:right}\n"
    "td.name{color:#fff}\n"
    "td.city{color:#87d787}\n"
    "td.value{color:#ffd75f}\n"
    ".charts svg{display:block;max-width:100%;height:auto;margin:1em 0;background:#fff}\n";

// Code page 437 text without its trailing blanks, in UTF-8 as the screen
// shows it: every byte a character, none a control.
std::string Glyphs(std::string_view cp437) {
  std::string utf8;
  AppendScreenUtf8(utf8, TrimTrailingBlanks(cp437));
  return utf8;
}

// The same escaped for HTML.
std::string Html(std::string_view cp437) { return XmlEscaped(Glyphs(cp437)); }

// The stats picture without its XML declaration, which an HTML page does
// not take.
std::string InlineSvg(const UserStats& stats, std::string_view title) {
  std::string svg = StatsSvg(stats, title);
  if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find('\n') + 1);
  return svg;
}

}  // namespace

std::string BulletinHtml(const BulletinRankings& rankings,
                         const std::vector<BulletinSection>& sections, std::string_view title,
                         int top, const UserStats* charts) {
  const std::string name = title.empty() ? std::string("Bulletin") : Html(title);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      name + "</title>\n<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n<h1>" +
      name + "</h1>\n";
  for (const BulletinSection section : sections) {
    const BulletinSectionInfo& info = SectionInfo(section);
    out += "<section id=\"" + std::string(info.word) + "\">\n<h2>" + std::string(info.heading) +
           "</h2>\n<table>\n<thead><tr><th class=\"rank\">#</th><th>Name</th><th>City/State</th>"
           "<th class=\"value\">" +
           std::string(info.column) + "</th></tr></thead>\n<tbody>\n";
    int rank = 0;
    for (const RankedUser& user : rankings.Of(section).Users()) {
      if (++rank > top) break;
      out += "<tr class=\"user\"><td class=\"rank\">" + std::to_string(rank) +
             "</td><td class=\"name\">" + Html(user.name) + "</td><td class=\"city\">" +
             Html(user.city) + "</td><td class=\"value\">" + ValueText(info.by, user.value) +
             "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</section>\n";
  }
  if (charts) {
    // The picture names the board in its title, in UTF-8, and escapes it.
    const std::string board = title.empty() ? std::string("the board") : Glyphs(title);
    out += "<section class=\"charts\" id=\"charts\">\n<h2>THE BOARD AT A GLANCE</h2>\n" +
           InlineSvg(*charts, board) + "</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vx::cli
