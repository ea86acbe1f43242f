// The stats command's picture: a self-contained SVG file with the month
// and level distributions as two horizontal bar charts, each with its
// axes, tick labels, a label and a count per bar, under a title naming the
// user file. Plain XML written here: no scripts, no styles or fonts from
// elsewhere, every text escaped.
#pragma once

#include <string>
#include <string_view>

#include "cli/stats/user_stats.h"

namespace vx::cli {

// The SVG document. Each bar is a rect of class "bar month" or "bar
// level" carrying data-label and data-users; its width is in proportion
// to its count, the largest filling the plot.
std::string StatsSvg(const UserStats& stats, std::string_view title);

// The text for XML character data or an attribute value: &, <, >, " and '
// as entities; a byte that is not part of well-formed UTF-8 and a control
// character XML cannot hold as U+FFFD.
std::string XmlEscaped(std::string_view utf8);

}  // namespace vx::cli
