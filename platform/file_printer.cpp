#include "platform/file_printer.h"

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/printer_wait.h"
#include "platform/replaced_file.h"

namespace vx {

namespace {

int FileWriteErrorNumber(int hostError) {
  if (hostError == EPIPE) return kDeviceIoError;
  return ErrorNumberFromHost(hostError);
}

// A file replaced per report (platform/replaced_file.h): the report goes to
// a new file beside it, which takes the name when the report ends, so an
// earlier report stays whole until then and a report given up leaves it
// as it was. A link at the name, a FIFO, a device or a directory is
// refused (75), and so is a file the program holds open, such as the user
// file (86).
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override { AbortReport(); }

  // Ready when a report could begin: the same checks, and a new file made
  // and given up again, which leaves nothing behind.
  bool Ready() override {
    ReplacedFile probe;
    const int error = BeginReplacementOfPath(probe, path_, OpenFileIdentities());
    AbandonReplacement(probe);
    return error == 0 || Fail(error);
  }

  bool BeginReport() override {
    AbortReport();
    if (const int error = BeginReplacementOfPath(report_, path_, OpenFileIdentities()))
      return Fail(error);
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (report_.fd < 0) return Fail(kDeviceIoError);
    if (const int err = WriteAllPausing(report_.fd, bytes, [this] { Pause(); })) {
      AbortReport();
      return Fail(FileWriteErrorNumber(err));
    }
    return true;
  }

  bool EndReport() override {
    if (report_.fd < 0) return Fail(kDeviceIoError);
    if (const int error = CommitReplacement(report_)) return Fail(error);
    return true;
  }

  void AbortReport() override { AbandonReplacement(report_); }

  int ErrorNumber() const override { return error_; }

 private:
  bool Fail(int number) {
    error_ = number != 0 ? number : kDeviceIoError;
    return false;
  }

  std::string path_;
  ReplacedFile report_;
  int error_ = 0;
};

}  // namespace

std::unique_ptr<Printer> MakeFilePrinter(const std::string& path) {
  return std::make_unique<FilePrinter>(path);
}

}  // namespace vx
