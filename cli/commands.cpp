#include "cli/commands.h"

#include <cstdio>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/output_file.h"
#include "cli/record_formats.h"
#include "cli/text_encoding.h"
#include "cli/user_file_check.h"
#include "cli/user_source.h"
#include "listings/list_line.h"
#include "listings/name_order.h"
#include "listings/report_writer.h"
#include "platform/drive_table.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "userfile/delimited_line.h"
#include "userfile/user_search.h"

namespace vx::cli {

namespace {

void Message(const std::string& text) { std::fprintf(stderr, "vxutil: %s\n", text.c_str()); }

// What a command's run came to: a file error that stops it, or its exit
// status.
struct Outcome {
  int fileError = 0;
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

bool Shown(const CommandOptions& options, bool passes, bool listable) {
  return passes && (options.filter.all || listable);
}

Presented Present(const CommandOptions& options, const UserRecord& stored) {
  Presented p{stored, PassesFilter(options.filter, stored)};
  if (options.lastFirst) ConvertToLastFirst(p.record);
  return p;
}

// Natural order: `begin` before the first record is read, then every
// record as read, with `emit` for those shown and `after` after each
// record, shown or not, told whether it was the last.
template <typename Begin, typename Emit, typename After>
int WalkNatural(const CommandOptions& options, UserSource& source, OutputFile& out, Begin begin,
                Emit emit, After after) {
  begin();
  return ForEachRecord(source, [&](std::int64_t n, const UserRecord& stored) {
    const Presented p = Present(options, stored);
    if (Shown(options, p.passes, IsListable(p.record))) emit(n, p.record);
    after(n == source.count);
    return out.Error() == 0;
  });
}

// Name order: every record loaded, converted and sorted as vx sorts them,
// then `begin`, as vx starts its report only once the table is sorted, and
// the walk position by position.
template <typename Begin, typename Emit, typename After>
int WalkSorted(const CommandOptions& options, UserSource& source, OutputFile& out, Begin begin,
               Emit emit, After after) {
  std::vector<UserRecord> table;
  std::vector<bool> passes;
  // The same limit as vx's sorted listings: a table too large to hold is
  // refused with "Out of memory" before anything is read.
  if (source.count > kMostSortedRecords) return kOutOfMemory;
  try {
    table.reserve(static_cast<std::size_t>(source.count));
    passes.reserve(static_cast<std::size_t>(source.count));
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  const int error = ForEachRecord(source, [&](std::int64_t, const UserRecord& stored) {
    passes.push_back(PassesFilter(options.filter, stored));
    table.push_back(stored);
    if (options.lastFirst) ConvertToLastFirst(table.back());
    return true;
  });
  if (error != 0) return error;
  const SortedUsers sorted = SortUsersByName(std::move(table), options.descending ? 1 : 0);
  begin();
  const std::size_t positions = sorted.index.size();
  for (std::size_t p = 0; p < positions && out.Error() == 0; ++p) {
    const auto slot = static_cast<std::size_t>(sorted.index[p]);
    if (Shown(options, passes[slot], sorted.listable[p]))
      emit(static_cast<std::int64_t>(slot) + 1, WalkRecord(sorted, p));
    after(p + 1 == positions);
  }
  return 0;
}

template <typename Begin, typename Emit, typename After>
int Walk(const CommandOptions& options, UserSource& source, OutputFile& out, Begin begin, Emit emit,
         After after) {
  return options.sort ? WalkSorted(options, source, out, begin, emit, after)
                      : WalkNatural(options, source, out, begin, emit, after);
}

// Record after record in file order, as the export, csv and json go.
template <typename Emit>
int WalkFileOrder(const CommandOptions& options, UserSource& source, OutputFile& out, Emit emit) {
  return ForEachRecord(source, [&](std::int64_t n, const UserRecord& record) {
    if (Shown(options, PassesFilter(options.filter, record), IsListable(record))) {
      emit(n, record);
      return out.FlushWhenFull();
    }
    return true;
  });
}

Outcome RunExport(const CommandOptions& options, UserSource& source, OutputFile& out) {
  return {WalkFileOrder(options, source, out, [&](std::int64_t, const UserRecord& record) {
    AppendDelimitedLine(out.Pending(), record);
  })};
}

Outcome RunCsv(const CommandOptions& options, UserSource& source, OutputFile& out) {
  out.Pending().Append(CsvHeader());
  return {WalkFileOrder(options, source, out, [&](std::int64_t n, const UserRecord& record) {
    AppendCsvRow(out.Pending(), n, record, options.utf8);
  })};
}

Outcome RunJson(const CommandOptions& options, UserSource& source, OutputFile& out) {
  return {WalkFileOrder(options, source, out, [&](std::int64_t n, const UserRecord& record) {
    AppendJsonLine(out.Pending(), n, record);
  })};
}

Outcome RunList(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const ListOrder order = options.sort ? ListOrder::Sorted : ListOrder::Natural;
  return {Walk(
      options, source, out, [] {},
      [&](std::int64_t, const UserRecord& record) {
        OutputBuffer& pending = out.Pending();
        if (options.utf8) {
          char line[kLongestListLine];
          AppendScreenUtf8(
              pending, {line, static_cast<std::size_t>(PutListLine(line, record, order) - line)});
        } else {
          pending.Commit(PutListLine(pending.Reserve(kLongestListLine), record, order));
        }
        pending.Append('\n');
      },
      [&](bool) { out.FlushWhenFull(); })};
}

Outcome RunReport(const CommandOptions& options, UserSource& source, OutputFile& out) {
  ReportWriter report(options.sort ? ReportOrder::Sorted : ReportOrder::Natural,
                      [&out](const ReportLines& lines) { return out.Write(lines.bytes); });
  const int error = Walk(
      options, source, out, [&] { report.Heading(); },
      [&](std::int64_t, const UserRecord& record) { report.UserLine(record); },
      [&](bool last) { report.PageStep(last); });
  report.Flush();
  return {error};
}

Outcome RunShow(const CommandOptions& options, UserSource& source, OutputFile& out) {
  const std::string searchName = SearchName(options.name);
  bool found = false;
  const int error = ForEachRecord(source, [&](std::int64_t n, const UserRecord& record) {
    if (!MatchesSearchName(record, searchName)) return true;
    out.Pending().Append(DetailText(record, n, options.utf8));
    found = true;
    return false;  // the first match only, as the find tool shows it
  });
  if (error != 0) return {error};
  if (!found) {
    Message(std::string(kNoUserFoundText));
    return {0, kExitNoSuchUser};
  }
  return {};
}

Outcome RunCheck(UserSource& source, OutputFile& out) {
  CheckFindings findings;
  const int error = CheckUserFile(source, findings);
  if (error != 0) return {error};
  out.Pending().Append(CheckReport(findings));
  return {0, findings.Problems() == 0 ? kExitOk : kExitProblems};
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
  }
  return {};
}

// A DOS path from VX.CFG is code page 437; a host path is shown as given.
std::string ShownName(const std::string& name, bool dosName) {
  if (name.empty()) return "VX.CFG names no file";
  return dosName ? EscapedForMessage(name) : name;
}

}  // namespace

int RunCommand(const CommandOptions& options) {
  const bool fromConfig = !options.usersFile;
  if (fromConfig) {
    // VX.CFG names a DOS path: the drive map must be set up as vx sets it,
    // and a setting that does not work as written is reported as vx does.
    const DriveSetup drives = ConfigureDrivesFromEnvironment();
    for (const std::string& entry : drives.ignoredEntries)
      Message("VX_DRIVES: ignored \"" + entry + "\"");
    if (drives.usedDefault) Message("VX_DRIVES names no usable drive; C=/ was used");
  }

  UserSource source;
  const SourceFailure failure = OpenUserSource(options.usersFile, source);
  if (failure.error != 0) {
    Message(ErrorText(failure.error) + ": " + ShownName(failure.name, fromConfig));
    return kExitFileError;
  }

  OutputFile out;
  if (const int error = out.Open(options.outputFile); error != 0) {
    CloseUserSource(source);
    Message(ErrorText(error) + ": " + options.outputFile);
    return kExitFileError;
  }

  const Outcome outcome = RunBody(options, source, out);
  CloseUserSource(source);
  if (outcome.fileError != 0) {
    out.Abandon();
    Message(ErrorText(outcome.fileError) + ": " + ShownName(source.name, fromConfig));
    return kExitFileError;
  }
  if (outcome.status == kExitNoSuchUser) {
    out.Discard();  // nothing to write: an output file stays as it was
    return outcome.status;
  }
  if (const int error = out.Error() != 0 ? out.Error() : out.Finish(); error != 0) {
    out.Discard();
    Message(ErrorText(error) + ": " +
            (options.outputFile.empty() ? std::string("standard output") : options.outputFile));
    return kExitFileError;
  }
  return outcome.status;
}

}  // namespace vx::cli
