#include "cli/stats/stats_svg.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/cp437.h"

namespace vx::cli {

namespace {

constexpr int kWidth = 800;      // the picture's width
constexpr int kPlotLeft = 110;   // where the bars start
constexpr int kPlotWidth = 580;  // the longest bar
constexpr int kRowHeight = 16;   // one bar's row
constexpr int kBarHeight = 11;
constexpr int kFontSize = 11;
constexpr const char* kFont = "DejaVu Sans Mono, Menlo, Consolas, monospace";

// A coordinate with two decimals, in the C locale's notation.
std::string Px(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Attribute(std::string_view name, std::string_view value) {
  std::string text = " ";
  text += name;
  text += "=\"";
  text += value;
  text += '"';
  return text;
}

void Text(std::string& out, double x, double y, std::string_view anchor, std::string_view text,
          std::string_view extra = {}) {
  out += "<text" + Attribute("x", Px(x)) + Attribute("y", Px(y)) +
         Attribute("text-anchor", anchor) + std::string(extra) + ">" + XmlEscaped(text) +
         "</text>\n";
}

void Line(std::string& out, double x1, double y1, double x2, double y2) {
  out += "<line" + Attribute("x1", Px(x1)) + Attribute("y1", Px(y1)) + Attribute("x2", Px(x2)) +
         Attribute("y2", Px(y2)) + Attribute("stroke", "#333") + Attribute("stroke-width", "1") +
         "/>\n";
}

// A step of 1, 2 or 5 times a power of ten that cuts 0 to `most` into at
// most six parts.
std::int64_t TickStep(std::int64_t most) {
  std::int64_t power = 1;
  for (;;) {
    for (const std::int64_t factor : {1, 2, 5})
      if (most <= factor * power * 6) return factor * power;
    power *= 10;
  }
}

// One chart at `top`: its heading, a bar per row, the axes with their
// ticks. Returns the height it took.
int Chart(std::string& out, int top, std::string_view heading, std::string_view kind,
          std::string_view colour, const std::vector<StatsRow>& rows) {
  Text(out, 20, top + 14, "start", heading,
       Attribute("font-size", "13") + Attribute("font-weight", "bold"));
  const int plotTop = top + 26;
  if (rows.empty()) {
    Text(out, kPlotLeft, plotTop + 12, "start", "none");
    return 26 + 30;
  }
  std::int64_t most = 0;
  for (const StatsRow& row : rows) most = std::max(most, row.users);
  const double scale = most > 0 ? static_cast<double>(kPlotWidth) / static_cast<double>(most) : 0;

  int y = plotTop;
  for (const StatsRow& row : rows) {
    const double width = static_cast<double>(row.users) * scale;
    const double middle = y + kRowHeight / 2.0 + kFontSize / 3.0;
    Text(out, kPlotLeft - 8, middle, "end", row.label);
    out += "<rect" + Attribute("class", "bar " + std::string(kind)) +
           Attribute("x", Px(kPlotLeft)) + Attribute("y", Px(y + (kRowHeight - kBarHeight) / 2.0)) +
           Attribute("width", Px(width)) + Attribute("height", Px(kBarHeight)) +
           Attribute("fill", colour) + Attribute("data-label", XmlEscaped(row.label)) +
           Attribute("data-users", std::to_string(row.users)) + "><title>" +
           XmlEscaped(row.label + ": " + std::to_string(row.users) +
                      (row.users == 1 ? " user" : " users")) +
           "</title></rect>\n";
    Text(out, kPlotLeft + width + 4, middle, "start", std::to_string(row.users));
    y += kRowHeight;
  }
  const int plotBottom = y + 2;
  // The axes: the level or month axis down the left, the count axis along
  // the bottom with its ticks.
  Line(out, kPlotLeft, plotTop - 2, kPlotLeft, plotBottom);
  Line(out, kPlotLeft, plotBottom, kPlotLeft + kPlotWidth, plotBottom);
  if (most > 0) {
    const std::int64_t step = TickStep(most);
    for (std::int64_t tick = 0; tick <= most; tick += step) {
      const double x = kPlotLeft + static_cast<double>(tick) * scale;
      Line(out, x, plotBottom, x, plotBottom + 4);
      Text(out, x, plotBottom + 16, "middle", std::to_string(tick));
    }
  }
  Text(out, kPlotLeft + kPlotWidth / 2.0, plotBottom + 30, "middle", "users");
  return plotBottom + 40 - top;
}

}  // namespace

std::string XmlEscaped(std::string_view utf8) {
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (!cp) {
      ++pos;
      cp = 0xFFFD;
    }
    // XML 1.0 holds no control character but tab, LF and CR, and no U+FFFE
    // or U+FFFF.
    if ((*cp < 0x20 && *cp != '\t' && *cp != '\n' && *cp != '\r') || *cp == 0xFFFE || *cp == 0xFFFF)
      cp = 0xFFFD;
    switch (*cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        AppendUtf8(out, *cp);
    }
  }
  return out;
}

std::string StatsSvg(const UserStats& stats, std::string_view title) {
  std::string body;
  Text(body, 20, 30, "start", "Users of " + std::string(title),
       Attribute("font-size", "16") + Attribute("font-weight", "bold"));
  std::string summary = std::to_string(stats.counted) +
                        (stats.all ? " records counted (--all)" : " listable users") + " of " +
                        std::to_string(stats.records) + " records; newest last call " +
                        (stats.newestCall ? IsoDay(*stats.newestCall) : "none");
  Text(body, 20, 50, "start", summary);
  int y = 64;
  y += Chart(body, y, "Last call by month", "month", "#3b6ea5", MonthRows(stats));
  y += Chart(body, y, "Security level", "level", "#b5533b", LevelRows(stats));

  const std::string height = std::to_string(y + 10);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\"" + Attribute("width", std::to_string(kWidth)) +
         Attribute("height", height) +
         Attribute("viewBox", "0 0 " + std::to_string(kWidth) + " " + height) +
         Attribute("font-family", kFont) + Attribute("font-size", std::to_string(kFontSize)) +
         ">\n";
  out += "<title>" + XmlEscaped("Users of " + std::string(title)) + "</title>\n";
  out += "<rect" + Attribute("width", "100%") + Attribute("height", "100%") +
         Attribute("fill", "#fff") + "/>\n";
  out += body;
  out += "</svg>\n";
  return out;
}

}  // namespace vx::cli
