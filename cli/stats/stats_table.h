// The stats command's text: the counts as an aligned table that reads in
// 80 columns, with the month and level distributions as columns of
// numbers or, for --chart, as bars.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/stats/stats_chart.h"
#include "cli/stats/user_stats.h"

namespace vx::cli {

// The whole text, "\n"-ended lines, headed by the user file's name
// (`title`, UTF-8). With `bars` the two distributions are drawn as bars
// in those glyphs; without, as numbers.
std::string StatsTable(const UserStats& stats, std::string_view title,
                       std::optional<BarGlyphs> bars);

}  // namespace vx::cli
