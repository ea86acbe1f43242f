#include "cli/stats/stats_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "cli/stats/stats_chart.h"
#include "cli/stats/stats_json.h"
#include "cli/stats/stats_svg.h"
#include "cli/stats/stats_table.h"
#include "cli/stats/user_stats.h"
#include "cli/text_encoding.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/error_numbers.h"

namespace vx::cli {

std::string UserFileTitle(std::string_view name, bool dosPath) {
  return dosPath ? EscapedForMessage(name) : EscapedForTerminal(name);
}

StatsRun RunStats(const CommandOptions& options, UserSource& source, OutputFile& out) {
  UserStats stats;
  if (const Failure failure = GatherUserStats(source, options.filter, stats)) return {failure, {}};
  const std::string title = UserFileTitle(source.name, !options.usersFile);

  if (!options.svgFile.empty()) {
    // Written like --output: never over the user file, never through a link.
    OutputFile picture;
    Failure failure = picture.Open(options.svgFile, {source.device, source.inode});
    if (!failure) {
      picture.Pending().Append(StatsSvg(stats, title));
      failure = picture.Finish();
    }
    if (failure) return {{}, failure};
  }

  switch (options.statsForm) {
    case StatsForm::Json:
      out.Pending().Append(StatsJson(stats, title));
      break;
    case StatsForm::Chart: {
      const bool toTerminal = options.outputFile.empty() && isatty(STDOUT_FILENO) == 1;
      out.Pending().Append(StatsTable(
          stats, title,
          ChooseBarGlyphs(toTerminal, std::getenv("NO_COLOR"), EnvironmentLocaleIsUtf8())));
      break;
    }
    case StatsForm::Table:
      out.Pending().Append(StatsTable(stats, title, std::nullopt));
      break;
  }
  return {};
}

}  // namespace vx::cli
