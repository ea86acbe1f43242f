#include "cli/commands.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/bulletin/bulletin_command.h"
#include "cli/diff/diff_command.h"
#include "cli/output_file.h"
#include "cli/record_formats.h"
#include "cli/report_printer.h"
#include "cli/stats/stats_command.h"
#include "cli/text_encoding.h"
#include "cli/user_file_check.h"
#include "cli/user_source.h"
#include "listings/list_line.h"
#include "listings/name_order.h"
#include "listings/report_writer.h"
#include "listings/users_in_order.h"
#include "platform/cp437.h"
#include "platform/drive_table.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/pages_in_advance.h"
#include "userfile/delimited_line.h"
#include "userfile/user_search.h"

namespace vx::cli {

namespace {

void Message(const std::string& text) { std::fprintf(stderr, "vxutil: %s\n", text.c_str()); }

// "vxutil: NAME: reason".
void Report(const std::string& shownName, const Failure& failure) {
  Message(shownName + ": " + failure.Reason());
}

std::string OutputName(const std::string& path) {
  return path.empty() || path == kStandardStream ? "standard output" : EscapedForTerminal(path);
}

// What a command's run came to: a failure that stops it, or its exit
// status.
struct Outcome {
  Failure failure;
  int status = kExitOk;
};

// The record as a listing shows it, and whether it shows at all. The
// filters look at the record as stored; listability, as in vx, at the
// record after the LAST FIRST conversion, which can turn a name into the
// NEWUSER placeholder.
struct Presented {
  UserRecord record;
  bool passes = false;
};

bool Shown(const CommandOptions& options, const UserRecord& presented, bool passes) {
  return passes && (options.filter.all || IsListable(presented));
}

Presented Present(const CommandOptions& options, const UserRecord& stored) {
  Presented p{stored, PassesFilter(options.filter, stored)};
  if (options.lastFirst) ConvertToLastFirst(p.record);
  return p;
}

// How the records' text is written: on a terminal always as the screen
// shows it, so that no byte of data acts on it; elsewhere as stored with
// --cp437, else in the command's usual form.
TextForm RecordText(const CommandOptions& options, const OutputFile& out, TextForm usual) {
  if (out.Terminal()) return TextForm::Screen;
  return options.cp437 ? TextForm::Bytes : usual;
}

// Natural order: `begin` before the first record is read, then every
// record as read, with `emit` for those shown and `after` after each
// record, shown or not, told whether it was the last.
template <typename Begin, typename Emit, typename After>
Failure WalkNatural(const CommandOptions& options, UserSource& source, OutputFile& out, Begin begin,
                    Emit emit, After after) {
  begin();
  return ForEachRecord(source, [&](std::int64_t n, const UserRecord& stored, bool last) {
    const Presented p = Present(options, stored);
    if (Shown(options, p.record, p.passes)) emit(n, p.record);
    after(last);
    return !out.Error();
  });
}

Failure TooManyToSort() { return TooManyRecordsFailure(kMostSortedRecords, "sorted"); }

// Name order: every record loaded, converted and sorted as vx sorts them,
// then `begin`, as vx starts its report only once the users are sorted,
// and the walk position by position. What is kept of each record is what
// a listing shows, decided as it is loaded (a large file's names only, the
// rest read again from the file as the walk reaches it), so `emit` gets a
// record that holds the name, city/state, security level and the last
// call's first 8 characters, and nothing else: enough for the list and
// the report, the two outputs in name order.
template <typename Begin, typename Emit, typename After>
Failure WalkSorted(const CommandOptions& options, UserSource& source, OutputFile& out, Begin begin,
                   Emit emit, After after) {
  // The same limit as vx's sorted listings: a file beyond it is refused
  // with a message that names it, a file before anything is read, a stream
  // once it has brought one record too many. Memory that cannot be had
  // within the limit fails the command with "Out of memory" (RunCommand).
  if (!source.stream && source.count > kMostSortedRecords) return TooManyToSort();
  const std::int64_t most = source.stream ? kMostSortedFromStream : kMostSortedRecords;
  LoadedUsers users(source.stream || source.count <= static_cast<std::int64_t>(kFieldsKeptUpTo));
  users.Reserve(static_cast<std::size_t>(source.count));
  bool tooMany = false;
  Failure failure;
  {
    // A file hands over no more records than its count, so the users
    // never move while their pages are made ready; a stream's grow as
    // they come.
    const PagesInAdvance ready(source.stream ? nullptr : users.Block(), users.Room());
    failure = ForEachRecord(source, [&](std::int64_t, const UserRecord& stored, bool) {
      if (static_cast<std::int64_t>(users.size()) >= most) {
        tooMany = true;
        return false;
      }
      const Presented p = Present(options, stored);
      users.Add(p.record, Shown(options, p.record, p.passes));
      return true;
    });
  }
  if (tooMany)
    return source.stream ? TooManyRecordsFailure(most, "sorted from a stream") : TooManyToSort();
  if (failure) return failure;
  const SortedUsers sorted = SortUsersByName(std::move(users), options.descending ? 1 : 0);
  begin();
  Failure again;
  const ReadUsersAgain readAgain = [&source, &again](const UserTake& take) {
    again = RewindUserSource(source);
    if (!again)
      again = ForEachRecord(source, [&take](std::int64_t n, const UserRecord& record, bool) {
        take(static_cast<std::uint32_t>(n - 1), record);
        return true;
      });
    return !again;
  };
  ShownRecord shown;
  ForEachUserInOrder(sorted, readAgain, [&](const ListedUser& user, bool last) {
    if (out.Error()) return false;
    if (user.shown) emit(static_cast<std::int64_t>(user.slot) + 1, shown.Of(user));
    after(last);
    return true;
  });
  return again;
}

template <typename Begin, typename Emit, typename After>
Failure Walk(const CommandOptions& options, UserSource& source, OutputFile& out, Begin begin,
             Emit emit, After after) {
  return options.sort ? WalkSorted(options, source, out, begin, emit, after)
                      : WalkNatural(options, source, out, begin, emit, after);
}

// Record after record in file order, as the export, csv and json go.
template <typename Emit>
Failure WalkFileOrder(const CommandOptions& options, UserSource& source, OutputFile& out,
                      Emit emit) {
  return ForEachRecord(source, [&](std::int64_t n, const UserRecord& record, bool) {
    if (Shown(options, record, PassesFilter(options.filter, record))) {
      emit(n, record);
      return out.FlushWhenFull();
    }
    return true;
  });
}

Outcome RunExport(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const bool terminal = out.Terminal();
  return {WalkFileOrder(options, source, out, [&](std::int64_t, const UserRecord& record) {
    if (!terminal) {
      AppendDelimitedLine(out.Pending(), record);
      return;
    }
    char line[kLongestDelimitedLine];
    const char* end = PutDelimitedLine(line, record);
    AppendLineForTerminal(out.Pending(), {line, static_cast<std::size_t>(end - line)});
  })};
}

Outcome RunCsv(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const TextForm form = RecordText(options, out, TextForm::Screen);
  out.Pending().Append(CsvHeader());
  return {WalkFileOrder(options, source, out, [&](std::int64_t n, const UserRecord& record) {
    AppendCsvRow(out.Pending(), n, record, form);
  })};
}

Outcome RunJson(const CommandOptions& options, UserSource& source, OutputFile& out) {
  return {WalkFileOrder(options, source, out, [&](std::int64_t n, const UserRecord& record) {
    AppendJsonLine(out.Pending(), n, record);
  })};
}

Outcome RunList(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const ListOrder order = options.sort ? ListOrder::Sorted : ListOrder::Natural;
  const TextForm form = RecordText(options, out, TextForm::Screen);
  return {Walk(
      options, source, out, [] {},
      [&](std::int64_t, const UserRecord& record) {
        AppendPutText(out.Pending(), kLongestListLine, form,
                      [&](char* at) { return PutListLine(at, record, order); });
        out.Pending().Append('\n');
      },
      [&](bool) { out.FlushWhenFull(); })};
}

Outcome RunReport(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const bool terminal = out.Terminal();
  OutputBuffer shown;
  ReportWriter report(options.sort ? ReportOrder::Sorted : ReportOrder::Natural,
                      [&out, &shown, terminal](const ReportLines& lines) {
                        if (!terminal) return out.Write(lines.bytes);
                        shown.Clear();
                        std::size_t from = 0;
                        for (const std::size_t end : lines.ends) {
                          AppendLineForTerminal(shown, lines.bytes.substr(from, end - from));
                          from = end;
                        }
                        return out.Write(shown.View());
                      });
  const Failure failure = Walk(
      options, source, out, [&] { report.Heading(); },
      [&](std::int64_t, const UserRecord& record) { report.UserLine(record); },
      [&](bool last) { report.PageStep(last); });
  report.Flush();
  return {failure};
}

// The report of RunReport sent to a printer, as vx prints it: asked once
// whether it is ready, never waited for. The job begins once the walk
// begins (in name order, after the sort, as in vx); the accepted job's
// name goes to the output. A record that cannot be read ends the job with
// the lines before it, as vx's report keeps them, and fails the command.
Outcome RunPrint(const CommandOptions& options, UserSource& source, OutputFile& out) {
  ReportPrinter printer(options.printer, {source.device, source.inode});
  const auto printerFailed = [&printer]() -> Outcome {
    printer.Abort();
    Message(printer.FailureMessage());
    return {{}, kExitFileError};
  };
  if (!printer.Ready()) return printerFailed();
  // The job is titled with the user file's name, as vx titles it.
  const std::string title =
      source.dosName ? source.name : ArgumentToCp437(ShownSourceName(source.name, false));
  bool begun = false;
  ReportWriter report(options.sort ? ReportOrder::Sorted : ReportOrder::Natural,
                      [&printer](const ReportLines& lines) { return printer.Send(lines); });
  const Failure failure = Walk(
      options, source, out,
      [&] {
        begun = printer.Begin(title);
        if (begun) report.Heading();
      },
      [&](std::int64_t, const UserRecord& record) {
        if (begun) report.UserLine(record);
      },
      [&](bool last) {
        if (begun) report.PageStep(last);
      });
  if (failure && !begun) return {failure};
  if (begun) report.Flush();
  if (!begun || report.Failed() || !printer.End()) return printerFailed();
  out.Pending().Append(printer.Accepted() + "\n");
  return {failure};
}

Outcome RunShow(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const std::string searchName = SearchName(options.name);
  const TextForm form = RecordText(options, out, TextForm::Screen);
  bool found = false;
  const Failure failure =
      ForEachRecord(source, [&](std::int64_t n, const UserRecord& record, bool) {
        if (!MatchesSearchName(record, searchName)) return true;
        out.Pending().Append(DetailText(record, n, form));
        found = true;
        return false;  // the first match only, as the find tool shows it
      });
  if (failure) return {failure};
  if (!found) {
    Message(std::string(kNoUserFoundText));
    return {{}, kExitNoSuchUser};
  }
  return {};
}

Outcome RunCheck(UserSource& source, OutputFile& out) {
  CheckFindings findings;
  if (const Failure failure = CheckUserFile(source, findings)) return {failure};
  out.Pending().Append(CheckReport(findings));
  return {{}, findings.Problems() == 0 ? kExitOk : kExitProblems};
}

Outcome RunStatsCommand(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const StatsRun run = RunStats(options, source, out);
  if (run.svg) {
    Report(OutputName(options.svgFile), run.svg);
    return {{}, kExitFileError};
  }
  return {run.userFile};
}

Outcome RunBulletinCommand(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const BulletinRun run = RunBulletin(options, source, out);
  if (!run.problem.empty()) {
    Message(run.problem);
    return {{}, run.status};
  }
  return {run.userFile};
}

Outcome RunBody(const CommandOptions& options, UserSource& source, OutputFile& out) {
  switch (options.command) {
    case Command::Export:
      return RunExport(options, source, out);
    case Command::Csv:
      return RunCsv(options, source, out);
    case Command::Json:
      return RunJson(options, source, out);
    case Command::List:
      return RunList(options, source, out);
    case Command::Report:
      return RunReport(options, source, out);
    case Command::Show:
      return RunShow(options, source, out);
    case Command::Check:
      return RunCheck(source, out);
    case Command::Stats:
      return RunStatsCommand(options, source, out);
    case Command::Diff:
      break;  // RunDiff reads two files of its own
    case Command::Print:
      return RunPrint(options, source, out);
    case Command::Bulletin:
      return RunBulletinCommand(options, source, out);
  }
  return {};
}

}  // namespace

void ReportFailure(const std::string& shownName, const Failure& failure) {
  Report(shownName, failure);
}

std::string ShownOutputName(const std::string& path) { return OutputName(path); }

Failure RefusedAsOutput(const std::string& path, FileIdentity users) {
  if (users.inode == 0) return {};
  if (!path.empty() && path != kStandardStream) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) return {};
  }
  OutputFile probe;
  const Failure failure = probe.Open(path, users);
  probe.Discard();
  return failure;
}

int RunCommand(const CommandOptions& options) {
  if (options.command == Command::Diff) return RunDiff(options);
  if (!options.usersFile) {
    // VX.CFG names a DOS path: the drive map is set up as vx sets it, and
    // a setting that does not work as written is refused as vx refuses it.
    const DriveSetup drives = ConfigureDrivesFromEnvironment();
    if (!drives.fault.empty()) {
      Message("VX_DRIVES: " + drives.fault);
      return kExitFileError;
    }
  }

  UserSource source;
  if (const SourceFailure opened = OpenUserSource(options.usersFile, source); opened.failure) {
    Report(ShownSourceName(opened.name, opened.dosName), opened.failure);
    return kExitFileError;
  }

  OutputFile out;
  if (const Failure failure = out.Open(options.outputFile, {source.device, source.inode})) {
    CloseUserSource(source);
    Report(OutputName(options.outputFile), failure);
    return kExitFileError;
  }

  Outcome outcome;
  try {
    outcome = RunBody(options, source, out);
  } catch (const std::bad_alloc&) {
    // Memory a command could not get (the keys that sort a large file, a
    // table of a stream) fails it with the words of a file too large to
    // sort, not by ending the program.
    outcome = {ProgramFailure(kOutOfMemory)};
  }
  CloseUserSource(source);
  if (outcome.failure) {
    out.Abandon();
    Report(ShownSourceName(source.name, source.dosName), outcome.failure);
    return kExitFileError;
  }
  if (outcome.status == kExitNoSuchUser || outcome.status == kExitFileError ||
      outcome.status == kExitUsage) {
    out.Discard();  // nothing to write: an output file stays as it was
    return outcome.status;
  }
  if (const Failure failure = out.Error() ? out.Error() : out.Finish()) {
    out.Discard();
    Report(OutputName(options.outputFile), failure);
    return kExitFileError;
  }
  return outcome.status;
}

}  // namespace vx::cli
