#include "cli/stats_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "cli/stats_chart.h"
#include "cli/stats_json.h"
#include "cli/stats_svg.h"
#include "cli/stats_table.h"
#include "cli/text_encoding.h"
#include "cli/user_stats.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/error_numbers.h"

namespace vx::cli {

namespace {

// True when `target` names the user file being read (the same file, through
// any name or link), which the picture must never replace.
bool IsTheUserFile(const std::string& target, const UserSource& source, bool dosPath) {
  struct stat written {};
  if (stat(target.c_str(), &written) != 0) return false;
  struct stat read {};
  if (source.fd >= 0) {
    if (fstat(source.fd, &read) != 0) return false;
  } else {
    const HostPath host = dosPath ? ResolveDosFile(source.name) : HostPath{};
    if (host.error != 0 || !host.found || stat(host.HostName().c_str(), &read) != 0) return false;
  }
  return written.st_dev == read.st_dev && written.st_ino == read.st_ino;
}

}  // namespace

std::string UserFileTitle(std::string_view name, bool dosPath) {
  if (dosPath) return EscapedForMessage(name);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string title;
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t at = pos;
    const std::optional<char32_t> cp = DecodeUtf8(name, pos);
    // C0 and C1 controls and DEL are written as numbers, like a byte that
    // is no character at all.
    if (cp && *cp >= 0x20 && !(*cp >= 0x7F && *cp < 0xA0)) {
      title.append(name.substr(at, pos - at));
      continue;
    }
    if (!cp) pos = at + 1;
    for (std::size_t i = at; i < pos; ++i) {
      const auto code = static_cast<unsigned char>(name[i]);
      title += "\\x";
      title += kHex[code >> 4];
      title += kHex[code & 15];
    }
  }
  return title;
}

StatsRun RunStats(const CommandOptions& options, UserSource& source, OutputFile& out) {
  UserStats stats;
  if (const int error = GatherUserStats(source, options.filter, stats); error != 0)
    return {error, 0};
  const std::string title = UserFileTitle(source.name, !options.usersFile);

  if (!options.svgFile.empty()) {
    if (IsTheUserFile(options.svgFile, source, !options.usersFile)) return {0, kAccessDenied};
    OutputFile picture;
    int error = picture.Open(options.svgFile);
    if (error == 0) {
      picture.Pending() = StatsSvg(stats, title);
      error = picture.Finish();
    }
    if (error != 0) return {0, error};
  }

  switch (options.statsForm) {
    case StatsForm::Json:
      out.Pending() += StatsJson(stats, title);
      break;
    case StatsForm::Chart: {
      const bool toTerminal = options.outputFile.empty() && isatty(STDOUT_FILENO) == 1;
      out.Pending() += StatsTable(
          stats, title,
          ChooseBarGlyphs(toTerminal, std::getenv("NO_COLOR"), EnvironmentLocaleIsUtf8()));
      break;
    }
    case StatsForm::Table:
      out.Pending() += StatsTable(stats, title, std::nullopt);
      break;
  }
  return {};
}

}  // namespace vx::cli
