#include "platform/printer_adapters.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/error_numbers.h"
#include "platform/regular_file.h"

namespace vx {

namespace {

// A printer device that takes no byte for this long fails the report.
constexpr int kStallSeconds = 60;
// libcups waits this long for a server that stopped answering.
constexpr double kCupsTimeoutSeconds = 30.0;
constexpr int kCupsConnectMilliseconds = 5000;

// A reader that went away (a FIFO, a closed connection) must fail the
// write, not end the program: SIGPIPE is held back while the guard lives
// and a SIGPIPE raised meanwhile is taken out before it is let through.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeGuard() {
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec none{0, 0};
        sigtimedwait(&pipe_, nullptr, &none);
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool wasPending_ = false;
};

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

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
    case EAGAIN:  // stalled for kStallSeconds
    case EPIPE:
      return kDeviceFault;
    default:
      return ErrorNumberFromHost(hostError);
  }
}

// Writes all bytes to a descriptor that may be non-blocking, waiting for
// room while the device makes progress. Returns 0 or the errno that
// stopped it (EAGAIN: no progress for kStallSeconds).
int WriteAll(int fd, std::string_view bytes) {
  SigpipeGuard guard;
  double lastProgress = MonotonicSeconds();
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      lastProgress = MonotonicSeconds();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (MonotonicSeconds() - lastProgress > kStallSeconds) return EAGAIN;
    // The parallel driver has no poll of its own and reports room at
    // once; the pause keeps such a wait from spinning.
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 100) != 0) {
      const timespec pause{0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
  return 0;
}

// ---- printer devices ----

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}
  ~DevicePrinter() override { AbortReport(); }

  bool Ready() override {
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fail(DeviceErrorNumber(-1, errno));
    const int status = StatusError(fd);
    close(fd);
    if (status != 0) return Fail(status);
    return true;
  }

  bool BeginReport() override {
    AbortReport();
    // Kept non-blocking: a printer that stops taking bytes fails the
    // report after a while instead of holding the program for ever.
    fd_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return Fail(DeviceErrorNumber(-1, errno));
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (fd_ < 0) return Fail(kDeviceIoError);
    if (const int err = WriteAll(fd_, bytes)) {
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
    if (result != 0 && err != EINTR) return Fail(DeviceErrorNumber(-1, err));
    return true;
  }

  void AbortReport() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int ErrorNumber() const override { return error_; }

 private:
  bool Fail(int number) {
    error_ = number != 0 ? number : kDeviceIoError;
    return false;
  }

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// ---- files ----

int FileWriteErrorNumber(int hostError, bool lastComponent = true) {
  if (hostError == EPIPE) return kDeviceIoError;
  return ErrorNumberFromHost(hostError, lastComponent);
}

class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override { AbortReport(); }

  bool Ready() override {
    // O_NONBLOCK: a FIFO without a reader answers at once instead of
    // waiting for one.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      return true;
    }
    if (errno != ENOENT) return Fail(FileWriteErrorNumber(errno));
    // Not there yet: ready when its directory takes a new file. An
    // unnamed file tests that without leaving anything behind.
    const std::size_t slash = path_.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path_.substr(0, slash));
    const int probe = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe >= 0) {
      close(probe);
      return true;
    }
    if (errno == EOPNOTSUPP || errno == EISDIR) {  // a file system without unnamed files
      struct stat st {};
      if (stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
          access(directory.c_str(), W_OK | X_OK) == 0)
        return true;
    }
    return Fail(FileWriteErrorNumber(errno, false));
  }

  bool BeginReport() override {
    AbortReport();
    // The open of a FIFO does not wait for a reader; the writes after it
    // are ordinary blocking ones. A FIFO or a device is written as it is.
    const OpenedFile file =
        OpenRegularFile(path_, O_WRONLY | O_CREAT | O_TRUNC, 0666, OtherKinds::Keep);
    fd_ = file.fd;
    if (fd_ < 0) return Fail(FileWriteErrorNumber(file.hostError, file.hostError != ENOENT));
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (fd_ < 0) return Fail(kDeviceIoError);
    if (const int err = WriteAll(fd_, bytes)) {
      AbortReport();
      return Fail(FileWriteErrorNumber(err));
    }
    return true;
  }

  bool EndReport() override {
    if (fd_ < 0) return Fail(kDeviceIoError);
    const int result = close(fd_);
    const int err = errno;
    fd_ = -1;
    if (result != 0 && err != EINTR) return Fail(FileWriteErrorNumber(err));
    return true;
  }

  void AbortReport() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int ErrorNumber() const override { return error_; }

 private:
  bool Fail(int number) {
    error_ = number != 0 ? number : kDeviceIoError;
    return false;
  }

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// ---- CUPS ----

// The program has a full-screen display and nobody at a console prompt:
// a server that asks for a password gets none, and the request fails.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// A server that stops answering fails the request instead of holding it.
int GiveUpWaiting(http_t*, void*) { return 0; }

int CupsErrorNumber(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
    case IPP_STATUS_ERROR_BUSY:
      return kDriveNotReady;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
      return kDeviceUnavailable;
    default:
      return kDeviceIoError;
  }
}

class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {
    cupsSetPasswordCB2(NoPassword, nullptr);
  }
  ~CupsPrinter() override { AbortReport(); }

  bool Ready() override {
    http_t* http = Connect();
    if (!http) return Fail(kDeviceUnavailable);
    std::string name;
    const int problem = CheckDestination(http, name);
    httpClose(http);
    return problem == 0 ? true : Fail(problem);
  }

  bool BeginReport() override {
    AbortReport();
    http_ = Connect();
    if (!http_) return Fail(kDeviceUnavailable);
    if (const int problem = CheckDestination(http_, destination_)) {
      CloseConnection();
      return Fail(problem);
    }
    SigpipeGuard guard;
    job_ = cupsCreateJob(http_, destination_.c_str(), "vx user list", 0, nullptr);
    if (job_ == 0) {
      const int number = CupsErrorNumber(cupsLastError());
      CloseConnection();
      return Fail(number);
    }
    if (cupsStartDocument(http_, destination_.c_str(), job_, "vx user list", CUPS_FORMAT_TEXT, 1) !=
        HTTP_STATUS_CONTINUE) {
      const int number = CupsErrorNumber(cupsLastError());
      AbortReport();
      return Fail(number);
    }
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (!http_ || job_ == 0) return Fail(kDeviceIoError);
    SigpipeGuard guard;
    if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
      AbortReport();
      return Fail(kDeviceIoError);
    }
    return true;
  }

  bool EndReport() override {
    if (!http_ || job_ == 0) return Fail(kDeviceIoError);
    SigpipeGuard guard;
    const ipp_status_t status = cupsFinishDocument(http_, destination_.c_str());
    if (status > IPP_STATUS_OK_CONFLICTING) {
      const int number = CupsErrorNumber(status);
      AbortReport();
      return Fail(number);
    }
    job_ = 0;
    CloseConnection();
    return true;
  }

  void AbortReport() override {
    if (!http_) return;
    SigpipeGuard guard;
    // The connection is in the middle of sending the document; the job
    // is cancelled over a fresh one, so that no half report prints.
    CloseConnection();
    if (job_ != 0) {
      if (http_t* http = Connect()) {
        cupsCancelJob2(http, destination_.c_str(), job_, 0);
        httpClose(http);
      }
      job_ = 0;
    }
  }

  int ErrorNumber() const override { return error_; }

 private:
  // The server named by CUPS_SERVER, client.conf or the system default:
  // a domain socket or a host and port.
  static http_t* Connect() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kCupsConnectMilliseconds, nullptr);
    if (http) httpSetTimeout(http, kCupsTimeoutSeconds, GiveUpWaiting, nullptr);
    return http;
  }

  // 0 when the destination exists, is not stopped and accepts jobs, with
  // its name in `name` (the default destination's own name when none is
  // configured); otherwise the reason's error number.
  int CheckDestination(http_t* http, std::string& name) {
    cups_dest_t* dest = cupsGetNamedDest(http, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
    if (!dest) return kDeviceUnavailable;
    name = dest->name;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    int problem = 0;
    if (state && std::atoi(state) == IPP_PSTATE_STOPPED) problem = kDriveNotReady;
    if (accepting && std::strcmp(accepting, "true") != 0) problem = kDriveNotReady;
    cupsFreeDests(1, dest);
    return problem;
  }

  void CloseConnection() {
    if (http_) httpClose(http_);
    http_ = nullptr;
  }

  bool Fail(int number) {
    error_ = number != 0 ? number : kDeviceIoError;
    return false;
  }

  std::string queue_;
  std::string destination_;
  http_t* http_ = nullptr;
  int job_ = 0;
  int error_ = 0;
};

// A setting that names nothing: never ready.
class NoPrinter : public Printer {
 public:
  bool Ready() override { return false; }
  bool BeginReport() override { return false; }
  bool WriteBytes(std::string_view) override { return false; }
  bool EndReport() override { return false; }
  void AbortReport() override {}
  int ErrorNumber() const override { return kDeviceUnavailable; }
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::unique_ptr<Printer> MakeCupsPrinter(const std::string& queue) {
  return std::make_unique<CupsPrinter>(queue);
}
std::unique_ptr<Printer> MakeDevicePrinter(const std::string& path) {
  return std::make_unique<DevicePrinter>(path);
}
std::unique_ptr<Printer> MakeFilePrinter(const std::string& path) {
  return std::make_unique<FilePrinter>(path);
}

bool PrinterSettingUsable(const char* setting) {
  const std::string_view text = setting ? setting : "";
  return text.empty() || text == "cups" || (StartsWith(text, "cups:") && text.size() > 5) ||
         StartsWith(text, "/") || (StartsWith(text, "file:") && text.size() > 5);
}

std::unique_ptr<Printer> ChoosePrinter(const char* setting) {
  const std::string text = setting ? setting : "";
  if (!PrinterSettingUsable(setting)) return std::make_unique<NoPrinter>();
  if (text.empty() || text == "cups") return MakeCupsPrinter("");
  if (StartsWith(text, "cups:")) return MakeCupsPrinter(text.substr(5));
  if (StartsWith(text, "file:")) return MakeFilePrinter(text.substr(5));
  return MakeDevicePrinter(text);
}

}  // namespace vx
