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

constexpr std::string_view kExportFile = "VX_DEL.TXT";  // in the start directory
constexpr std::string_view kWritingText = "Writing DELIMITED FILE - VX_DEL.TXT";
constexpr int kWritingWidth = 30;

// Lines are gathered and handed to FileWrite in chunks of about this size,
// so that a file of a million records costs about 150 writes, not a
// million, and each is large enough for the system to take it at full
// speed.
constexpr std::size_t kWriteChunk = 1024 * 1024;

// Both files the export holds.
struct ExportRun {
  int userFile = -1;
  int exportFile = -1;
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

// What becomes of the new VX_DEL.TXT when the export stops on the way.
enum class NewFile {
  Keep,    // a record could not be read: the lines before it are the outcome
  GiveUp,  // it could not be written: the previous file stays whole
};

// Ends the program with `error`: both files are closed and FileErrorStop
// shows the error text at the cursor row. A new file that is kept gets what
// was gathered and takes the name; if that fails in turn, the previous file
// stays and that failure is what is shown. The "Writing" box stays up: the
// operator sees what was under way when it failed, on the screen FatalExit
// leaves.
[[noreturn]] void StopExport(int error, NewFile newFile, ExportRun& run,
                             const ColourScheme& scheme) {
  if (run.exportFile >= 0) {
    const bool written = newFile == NewFile::Keep && WritePending(run);
    const int exportFile = run.exportFile;
    run.exportFile = -1;
    if (written) {
      FileClose(exportFile);
    } else {
      if (newFile == NewFile::Keep) error = FileErrorNumber;
      FileAbandon(exportFile);
    }
    if (FileErrorNumber != 0) error = FileErrorNumber;
  }
  if (run.userFile >= 0) FileClose(run.userFile);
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

  // The user file is open: the replacement refuses it under any name.
  run.exportFile = FileReplace(StartFile{kExportFile});
  if (FileErrorNumber != 0) {
    run.exportFile = -1;
    StopExport(FileErrorNumber, NewFile::GiveUp, run, scheme);
  }

  MessageBox(kWritingText, kWritingWidth, scheme);

  // The reading pattern of the user file, with the stop by hand rather
  // than through ReadUserRecord, so that a record that cannot be read still
  // leaves the lines gathered before it in the file.
  run.pending.Reserve(kWriteChunk + kLongestDelimitedLine);
  for (std::int64_t n = 1; n <= count; ++n) {
    if (!FetchUserRecord(run.userFile, n, record))
      StopExport(FileErrorNumber, NewFile::Keep, run, scheme);
    if (IsListable(record)) {
      AppendDelimitedLine(run.pending, record);
      if (run.pending.Size() >= kWriteChunk && !WritePending(run))
        StopExport(FileErrorNumber, NewFile::GiveUp, run, scheme);
    }
    StepBoundary();
  }
  if (!WritePending(run)) StopExport(FileErrorNumber, NewFile::GiveUp, run, scheme);

  // The new file takes the name. A late write error (a full disk that only
  // the flush reports) is an error too, and the previous file then stays.
  const int exportFile = run.exportFile;
  run.exportFile = -1;
  FileClose(exportFile);
  if (FileErrorNumber != 0) StopExport(FileErrorNumber, NewFile::GiveUp, run, scheme);
  FileClose(run.userFile);
  run.userFile = -1;
  MessageBox("", kWritingWidth, scheme);
}

}  // namespace vx
