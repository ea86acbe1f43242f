#include "tools/delimited_export.h"

#include <cstdint>
#include <string_view>

#include "listings/output_options.h"
#include "platform/file_services.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/timing.h"
#include "userfile/delimited_line.h"
#include "userfile/user_file_reader.h"

namespace vx {

namespace {

constexpr std::string_view kExportFile = "VX_DEL.TXT";
constexpr std::string_view kWritingText = "Writing DELIMITED FILE - VX_DEL.TXT";
constexpr int kWritingWidth = 30;

// Lines are gathered and handed to FileWrite in chunks of about this size,
// so that a file of a million records costs about 150 writes, not a
// million, and each is large enough for the system to take it at full
// speed.
constexpr std::size_t kWriteChunk = 1024 * 1024;

// Both files the export holds and the box it shows while it writes.
struct ExportRun {
  int userFile = -1;
  int exportFile = -1;
  bool boxOpen = false;
  OutputBuffer pending;  // lines gathered but not yet written
};

// Writes the gathered lines; false (FileErrorNumber set) when they did not
// all go out.
bool WritePending(ExportRun& run) {
  if (run.pending.Empty()) return true;
  FileWrite(run.exportFile, run.pending.View());
  run.pending.Clear();
  return FileErrorNumber == 0;
}

// Ends the program with `error`: what was gathered is written first, so the
// file keeps every line before the failure, then both files and the box are
// closed, and FileErrorStop shows the error text at the cursor row.
[[noreturn]] void StopExport(int error, ExportRun& run, const ColourScheme& scheme) {
  if (run.exportFile >= 0) {
    WritePending(run);
    FileClose(run.exportFile);
  }
  if (run.userFile >= 0) FileClose(run.userFile);
  if (run.boxOpen) MessageBox("", kWritingWidth, scheme);
  FileErrorNumber = error;
  FileErrorStop(scheme);
}

}  // namespace

void ExportDelimited(const std::string& userFileSpec, OutputOptions& options, UserRecord& record,
                     const ColourScheme& scheme) {
  // The export writes names as stored and lines in record order; the
  // confirmation then says so.
  for (std::string* option :
       {&options.NameOrderOption, &options.SortOption, &options.DirectionOption})
    if (*option != "OFF") *option = "OFF";

  SetCursor(10, 1);
  std::string result;
  ConfirmOutput(options, userFileSpec, result, "", scheme);
  if (result == "YES") {
    result.clear();
    return;
  }

  ExportRun run;
  run.userFile = OpenUserFile(userFileSpec, scheme);
  const std::int64_t count = UserFileRecordCount(run.userFile, scheme);

  FileCreate(kExportFile);
  if (FileErrorNumber != 0) StopExport(FileErrorNumber, run, scheme);
  run.exportFile = FileOpen(kExportFile);
  if (FileErrorNumber != 0) {
    run.exportFile = -1;
    StopExport(FileErrorNumber, run, scheme);
  }

  MessageBox(kWritingText, kWritingWidth, scheme);
  run.boxOpen = true;

  // The reading pattern of the user file, with the stop by hand rather
  // than through ReadUserRecord, so that a record that cannot be read still
  // leaves the lines gathered before it in the file.
  run.pending.Reserve(kWriteChunk + kLongestDelimitedLine);
  for (std::int64_t n = 1; n <= count; ++n) {
    if (!FetchUserRecord(run.userFile, n, record)) StopExport(FileErrorNumber, run, scheme);
    if (IsListable(record)) {
      AppendDelimitedLine(run.pending, record);
      if (run.pending.Size() >= kWriteChunk && !WritePending(run))
        StopExport(FileErrorNumber, run, scheme);
    }
    StepBoundary();
  }
  if (!WritePending(run)) StopExport(FileErrorNumber, run, scheme);

  // A late write error (a full disk that the close reports) is an error too.
  const int exportFile = run.exportFile;
  run.exportFile = -1;
  FileClose(exportFile);
  if (FileErrorNumber != 0) StopExport(FileErrorNumber, run, scheme);
  FileClose(run.userFile);
  run.userFile = -1;
  MessageBox("", kWritingWidth, scheme);
}

}  // namespace vx
