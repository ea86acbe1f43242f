#include "platform/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/printer_wait.h"
#include "platform/sigpipe_hold.h"

namespace vx {

namespace {

// What the parallel status byte says is wrong; 0 when nothing is, or when
// the device does not answer LPGETSTATUS (a USB printer class device
// answers it too; a file or a terminal does not).
int StatusError(int fd) {
  int status = 0;
  if (fd < 0 || ioctl(fd, LPGETSTATUS, &status) != 0) return 0;
  if (status & LP_POUTPA) return kOutOfPaper;
  if (!(status & LP_PERRORP)) return kDeviceFault;  // the error line is active low
  if (!(status & LP_PSELECD)) return kDriveNotReady;
  return 0;
}

// A printer device failure as an error number: the status byte first,
// where the device has one, then the system's reason.
int DeviceErrorNumber(int fd, int hostError) {
  if (const int status = StatusError(fd)) return status;
  switch (hostError) {
    case ENOSPC:  // the lp driver's out of paper
      return kOutOfPaper;
    case EIO:
      return kDeviceIoError;
    case ENXIO:
    case ENODEV:
    case ENOENT:
      return kDeviceUnavailable;
    case EBUSY:
      return kDriveNotReady;
    case EAGAIN:  // stalled for kPrinterStallSeconds
    case EPIPE:
      return kDeviceFault;
    default:
      return ErrorNumberFromHost(hostError);
  }
}

// Whether an open descriptor may take a raw report: a terminal never does
// (the report's bytes would act on the screen); a printer device must be a
// character device or a FIFO. 0 when it may, else the error number.
int RawTargetProblem(int fd, bool deviceOnly) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return kDeviceUnavailable;
  if (isatty(fd)) return kDeviceUnavailable;
  if (deviceOnly && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return kDeviceUnavailable;
  return 0;
}

// Readies a descriptor just opened for a report: checked as above, made
// non-blocking (a device or a FIFO that stops taking bytes then holds the
// program only for the stall limit, with the screen served meanwhile),
// and SIGPIPE held until the report ends. 0 or the error number.
int StartRawReport(int fd, bool deviceOnly, SigpipeHold& hold) {
  if (const int problem = RawTargetProblem(fd, deviceOnly)) return problem;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return kDeviceIoError;
  hold.Engage();
  return 0;
}

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
  ~DevicePrinter() override { AbortReport(); }

  bool Ready() override {
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(DeviceErrorNumber(-1, errno));
    int problem = RawTargetProblem(fd, true);
    if (problem == 0) problem = StatusError(fd);
    close(fd);
    if (problem != 0) return Fail(problem);
    return true;
  }

  bool BeginReport() override {
    AbortReport();
    fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Fail(DeviceErrorNumber(-1, errno));
    if (const int problem = StartRawReport(fd_, true, pipeHold_)) {
      AbortReport();
      return Fail(problem);
    }
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (fd_ < 0) return Fail(kDeviceIoError);
    if (const int err = WriteAllPausing(fd_, bytes, [this] { Pause(); })) {
      const int number = DeviceErrorNumber(fd_, err);
      AbortReport();
      return Fail(number);
    }
    return true;
  }

  bool EndReport() override {
    if (fd_ < 0) return Fail(kDeviceIoError);
    const int result = close(fd_);
    const int err = errno;
    fd_ = -1;
    pipeHold_.Release();
    if (result != 0 && err != EINTR) return Fail(DeviceErrorNumber(-1, err));
    return true;
  }

  void AbortReport() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    pipeHold_.Release();
  }

  int ErrorNumber() const override { return error_; }

 private:
  bool Fail(int number) {
    error_ = number != 0 ? number : kDeviceIoError;
    return false;
  }

  std::string path_;
  int fd_ = -1;
  SigpipeHold pipeHold_;
  int error_ = 0;
};

}  // namespace

std::unique_ptr<Printer> MakeDevicePrinter(const std::string& path) {
  return std::make_unique<DevicePrinter>(path);
}

}  // namespace vx
