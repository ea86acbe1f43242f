#include "cli/bulletin/bulletin_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "cli/bulletin/bulletin_html.h"
#include "cli/bulletin/bulletin_ranking.h"
#include "cli/bulletin/bulletin_template.h"
#include "cli/bulletin/bulletin_text.h"
#include "cli/stats/user_stats.h"
#include "platform/cp437.h"
#include "platform/error_numbers.h"
#include "platform/regular_file.h"

namespace vx::cli {

namespace {

// A regular file's bytes, at most `most` of them; `tooLarge` when it holds
// more.
Failure ReadSmallFile(const std::string& path, std::size_t most, std::string& bytes,
                      bool& tooLarge) {
  const OpenedFile opened = OpenRegularFile(path, O_RDONLY);
  if (opened.fd < 0)
    return {opened.ErrorNumber(), opened.hostError,
            opened.refused ? "not a regular file" : nullptr};
  bytes.assign(most + 1, '\0');
  std::size_t got = 0;
  Failure failure;
  while (got < bytes.size()) {
    const ssize_t n = read(opened.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failure = HostFailure(errno);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(opened.fd);
  bytes.resize(got);
  tooLarge = got > most;
  return failure;
}

// "FILE: reason", the name as a terminal may show it.
std::string Problem(const std::string& path, const std::string& reason) {
  return EscapedForTerminal(path) + ": " + reason;
}

// Reads a file the command needs besides the user file; false, with the
// problem set, when it cannot be read or is larger than `most`.
bool ReadOwnFile(const std::string& path, std::size_t most, std::string& bytes, BulletinRun& run) {
  bool tooLarge = false;
  if (const Failure failure = ReadSmallFile(path, most, bytes, tooLarge)) {
    run.problem = Problem(path, failure.Reason());
  } else if (tooLarge) {
    run.problem = Problem(path, "larger than " + std::to_string(most / 1024) + " KiB");
  } else {
    return true;
  }
  run.status = kExitFileError;
  return false;
}

// Today in the local time, as YYYYMMDD.
int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

}  // namespace

BulletinRun RunBulletin(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const BulletinOptions& asked = options.bulletin;
  BulletinRun run;

  ExcludedNames excluded;
  for (const std::string& name : asked.exclude) excluded.Add(name);
  if (!asked.excludeFile.empty()) {
    std::string names;
    if (!ReadOwnFile(asked.excludeFile, kMostExcludeFileBytes, names, run)) return run;
    excluded.AddLines(names);
  }

  std::vector<BulletinSection> sections = asked.sections;
  if (sections.empty())
    for (const BulletinSectionInfo& info : BulletinSections()) sections.push_back(info.section);

  // How many users each section keeps: what the template asks for, or
  // --top of each section shown.
  std::array<int, 5> ranks{};
  std::string templateText;
  ParsedTemplate parsed;
  if (asked.form == BulletinForm::Template) {
    if (!ReadOwnFile(asked.templateFile, kMostTemplateBytes, templateText, run)) return run;
    if (const std::optional<TemplateError> error = ParseTemplate(templateText, parsed)) {
      run.problem = Problem(asked.templateFile, "line " + std::to_string(error->line) + ": " +
                                                    error->why + " " + error->placeholder);
      run.status = kExitUsage;
      return run;
    }
    ranks = parsed.ranks;
  } else {
    for (const BulletinSection section : sections)
      ranks[static_cast<std::size_t>(section)] = asked.top;
  }

  BulletinRankings rankings(options.filter, excluded, ranks);
  std::optional<StatsTally> tally;
  const bool charts = asked.form == BulletinForm::Html && asked.chart;
  if (charts) {
    tally.emplace(options.filter);
    if (!source.stream) tally->Reserve(source.count);
  }
  run.userFile = ForEachRecord(source, [&](std::int64_t n, const UserRecord& record, bool) {
    rankings.Add(n, record);
    if (tally) tally->Add(record);
    return true;
  });
  if (run.userFile) return run;

  std::string bulletin;
  switch (asked.form) {
    case BulletinForm::Plain:
    case BulletinForm::Ansi:
      bulletin = BulletinText(rankings, sections, asked.title, asked.top,
                              asked.form == BulletinForm::Ansi);
      break;
    case BulletinForm::Template:
      bulletin = FillTemplate(templateText, parsed, rankings, asked.title, Today());
      break;
    case BulletinForm::Html: {
      std::optional<UserStats> stats;
      if (tally) stats = tally->Result();
      out.Pending().Append(
          BulletinHtml(rankings, sections, asked.title, asked.top, stats ? &*stats : nullptr));
      return run;
    }
  }
  out.Pending().Append(out.Terminal() ? BulletinForTerminal(bulletin) : bulletin);
  return run;
}

}  // namespace vx::cli
