#include "platform/device_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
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
// (the report's bytes would act on the screen); it must be a character
// device or a FIFO. 0 when it may, else the error number.
int RawTargetProblem(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return kDeviceUnavailable;
  if (isatty(fd)) return kDeviceUnavailable;
  if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) return kDeviceUnavailable;
  return 0;
}

// Opens the device for writing without blocking (a device or a FIFO that
// stops taking bytes then holds the program only for the stall limit, with
// the screen served meanwhile) and checks that it may take a report: the
// descriptor, or -1 with the error number in `problem`.
int OpenRawTarget(const std::string& path, int& problem) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = DeviceErrorNumber(-1, errno);
    return -1;
  }
  problem = RawTargetProblem(fd);
  if (problem != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether a descriptor held open still has someone at the other end: a
// FIFO whose reader went away answers an error to poll (a device without a
// poll of its own answers that it takes bytes).
bool StillConnected(int fd) {
  pollfd watched{fd, POLLOUT, 0};
  if (poll(&watched, 1, 0) < 0) return false;
  return (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

// A device or FIFO is opened once per report: by the ready test that
// answers true, which keeps it open for the report that follows, or by
// BeginReport when no ready test came first. A FIFO's reader such as
// "cat FIFO > FILE" reads one stream up to the writer's close, so opening
// and closing it for the ready test alone would end the reader before the
// report; a printer device likewise sees one opening per job.
class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
  ~DevicePrinter() override { AbortReport(); }

  // Ready when the device opens as a printer and its status shows nothing
  // wrong; the descriptor then stays open for the report. A device already
  // held is asked again over the same descriptor, unless its reader went
  // away, when it is opened afresh.
  bool Ready() override {
    if (fd_ >= 0 && !inReport_ && !StillConnected(fd_)) Close();
    if (fd_ < 0) {
      int problem = 0;
      fd_ = OpenRawTarget(path_, problem);
      if (fd_ < 0) return Fail(problem);
    }
    if (const int problem = StatusError(fd_)) {
      if (!inReport_) Close();
      return Fail(problem);
    }
    return true;
  }

  bool BeginReport() override {
    if (inReport_) AbortReport();
    if (fd_ < 0) {
      int problem = 0;
      fd_ = OpenRawTarget(path_, problem);
      if (fd_ < 0) return Fail(problem);
    }
    inReport_ = true;
    pipeHold_.Engage();  // released when the report ends or is given up
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (!inReport_) return Fail(kDeviceIoError);
    if (const int err = WriteAllPausing(fd_, bytes, [this] { Pause(); })) {
      const int number = DeviceErrorNumber(fd_, err);
      AbortReport();
      return Fail(number);
    }
    return true;
  }

  bool EndReport() override {
    if (!inReport_) return Fail(kDeviceIoError);
    const int result = close(fd_);
    const int err = errno;
    fd_ = -1;
    inReport_ = false;
    pipeHold_.Release();
    if (result != 0 && err != EINTR) return Fail(DeviceErrorNumber(-1, err));
    return true;
  }

  // Gives up the report, and lets go of a device a ready test holds.
  void AbortReport() override {
    Close();
    pipeHold_.Release();
  }

  void ReleaseDestination() override {
    if (!inReport_) Close();
  }

  int ErrorNumber() const override { return error_; }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    inReport_ = false;
  }

  bool Fail(int number) {
    error_ = number != 0 ? number : kDeviceIoError;
    return false;
  }

  std::string path_;
  int fd_ = -1;            // held from a ready test that answered true, or the report's
  bool inReport_ = false;  // a report is begun on fd_
  SigpipeHold pipeHold_;
  int error_ = 0;
};

}  // namespace

std::unique_ptr<Printer> MakeDevicePrinter(const std::string& path) {
  return std::make_unique<DevicePrinter>(path);
}

}  // namespace vx
