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
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/drive_table.h"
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

// What CUPS calls a queue without a driver.
constexpr std::string_view kRawMakeAndModel = "Local Raw Printer";
// The format of the report on a driver queue.
constexpr const char* kTextFormat = "text/plain";
// A job's title when the report has none.
constexpr const char* kUntitled = "vx user list";

// Twelve characters and seven lines to the inch inside half-inch margins
// (the page-* values are points from each edge), portrait, one column, no
// pretty-print header. A report page, 66 lines of 80 columns, then takes
// 6.67 by 9.43 inches: Letter leaves 7.5 by 10 inches inside the margins
// (90 columns, 70 lines), A4 7.27 by 10.69 (87 columns, 74 lines), so no
// line wraps and every report page is one sheet on either. Measured with
// the texttopdf filter of a Generic PDF queue.
constexpr std::pair<const char*, const char*> kDriverQueueOptions[] = {
    {"cpi", "12"},
    {"lpi", "7"},
    {"page-left", "36"},
    {"page-right", "36"},
    {"page-top", "36"},
    {"page-bottom", "36"},
    {"prettyprint", "false"},
    {"columns", "1"},
    {"orientation-requested", "3"},
};

// Code page 437 text as UTF-8, every byte as its glyph.
void AppendGlyphs(std::string& out, std::string_view bytes) {
  for (const char c : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
}

// What the server says of a destination.
struct CupsDestination {
  std::string name;  // the default destination's own name when none was asked for
  std::string makeAndModel;
  std::string uri;  // printer-uri-supported
  int type = 0;     // printer-type bits
};

class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {
    cupsSetPasswordCB2(NoPassword, nullptr);
  }
  ~CupsPrinter() override { AbortReport(); }

  bool Ready() override {
    http_t* http = Connect();
    if (!http) return Fail(kDeviceUnavailable);
    CupsDestination destination;
    const int problem = CheckDestination(http, destination);
    httpClose(http);
    return problem == 0 ? true : Fail(problem);
  }

  void SetReportTitle(std::string_view title) override {
    title_.clear();
    AppendGlyphs(title_, title);
  }

  bool BeginReport() override {
    AbortReport();
    http_ = Connect();
    if (!http_) return Fail(kDeviceUnavailable);
    CupsDestination destination;
    if (const int problem = CheckDestination(http_, destination)) {
      CloseConnection();
      return Fail(problem);
    }
    destination_ = destination.name;
    SigpipeGuard guard;
    kind_ = KindOf(http_, destination);
    if (kind_ == CupsQueueKind::NoText) {
      CloseConnection();
      return Fail(kDeviceFault);
    }
    cups_option_t* options = nullptr;
    int count = 0;
    if (kind_ == CupsQueueKind::Text)
      for (const auto& [name, value] : kDriverQueueOptions)
        count = cupsAddOption(name, value, count, &options);
    const char* title = title_.empty() ? kUntitled : title_.c_str();
    job_ = cupsCreateJob(http_, destination_.c_str(), title, count, options);
    cupsFreeOptions(count, options);
    if (job_ == 0) {
      const int number = CupsErrorNumber(cupsLastError());
      CloseConnection();
      return Fail(number);
    }
    const char* format = kind_ == CupsQueueKind::Text ? kTextFormat : CUPS_FORMAT_RAW;
    if (cupsStartDocument(http_, destination_.c_str(), job_, title, format, 1) !=
        HTTP_STATUS_CONTINUE) {
      const int number = CupsErrorNumber(cupsLastError());
      AbortReport();
      return Fail(number);
    }
    return true;
  }

  bool WriteBytes(std::string_view bytes) override {
    if (kind_ != CupsQueueKind::Text) return Send(bytes);
    return Send(DriverQueueText(bytes));
  }

  // A page of lines goes out as one piece of the document.
  bool WriteLines(const ReportLines& lines) override {
    if (kind_ != CupsQueueKind::Text) return Send(lines.bytes);
    return Send(DriverQueueText(lines));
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
  // a domain socket or a host and port. Every request of the printer goes
  // over a connection made here, so its limits are the requests' limits.
  static http_t* Connect() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kCupsConnectMilliseconds, nullptr);
    if (http) httpSetTimeout(http, kCupsTimeoutSeconds, GiveUpWaiting, nullptr);
    return http;
  }

  // 0 when the destination exists, is not stopped and accepts jobs, with
  // what the server says of it in `destination`; otherwise the reason's
  // error number.
  int CheckDestination(http_t* http, CupsDestination& destination) {
    cups_dest_t* dest = cupsGetNamedDest(http, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
    if (!dest) return kDeviceUnavailable;
    const auto option = [dest](const char* name) {
      const char* value = cupsGetOption(name, dest->num_options, dest->options);
      return std::string(value ? value : "");
    };
    destination.name = dest->name;
    destination.makeAndModel = option("printer-make-and-model");
    destination.uri = option("printer-uri-supported");
    destination.type = std::atoi(option("printer-type").c_str());
    const std::string state = option("printer-state");
    const std::string accepting = option("printer-is-accepting-jobs");
    int problem = 0;
    if (!state.empty() && std::atoi(state.c_str()) == IPP_PSTATE_STOPPED) problem = kDriveNotReady;
    if (!accepting.empty() && accepting != "true") problem = kDriveNotReady;
    cupsFreeDests(1, dest);
    return problem;
  }

  static CupsQueueKind KindOf(http_t* http, const CupsDestination& destination) {
    return KindOfCupsQueue(destination.makeAndModel, HasPpd(http, destination),
                           TakesText(http, destination));
  }

  // Whether the server keeps a driver description for the destination. A
  // class or a printer of another server has none of its own here, and is
  // taken to have one (its printers' drivers do the work).
  static bool HasPpd(http_t* http, const CupsDestination& destination) {
    if (destination.type & (CUPS_PRINTER_CLASS | CUPS_PRINTER_REMOTE)) return true;
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) return true;
    const std::string resource = "/printers/" + destination.name + ".ppd";
    const http_status_t status = cupsGetFd(http, resource.c_str(), sink);
    close(sink);
    return status != HTTP_STATUS_NOT_FOUND;
  }

  // Whether the destination's document-format-supported holds text/plain
  // (a question that cannot be answered counts as no).
  static bool TakesText(http_t* http, const CupsDestination& destination) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::string uri = destination.uri;
    if (uri.empty()) {
      char assembled[HTTP_MAX_URI];
      httpAssembleURIf(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr,
                       "localhost", ippPort(), "/printers/%s", destination.name.c_str());
      uri = assembled;
    }
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "document-format-supported");
    ipp_t* response = cupsDoRequest(http, request, "/");
    bool text = false;
    if (ipp_attribute_t* formats =
            ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE)) {
      for (int i = 0; i < ippGetCount(formats) && !text; ++i) {
        const char* format = ippGetString(formats, i, nullptr);
        text = format && std::string_view(format) == kTextFormat;
      }
    }
    ippDelete(response);
    return text;
  }

  // Bytes of the document as they are, to the server.
  bool Send(std::string_view bytes) {
    if (!http_ || job_ == 0) return Fail(kDeviceIoError);
    SigpipeGuard guard;
    if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
      AbortReport();
      return Fail(kDeviceIoError);
    }
    return true;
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
  std::string title_;  // UTF-8
  std::string destination_;
  CupsQueueKind kind_ = CupsQueueKind::Raw;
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

CupsQueueKind KindOfCupsQueue(std::string_view makeAndModel, bool hasPpd, bool takesText) {
  if (makeAndModel == kRawMakeAndModel || !hasPpd) return CupsQueueKind::Raw;
  return takesText ? CupsQueueKind::Text : CupsQueueKind::NoText;
}

namespace {

void AppendDriverQueueLine(std::string& text, std::string_view line) {
  constexpr std::string_view kLineEnd = "\r\n";
  const bool ended = line.size() >= kLineEnd.size() && line.substr(line.size() - 2) == kLineEnd;
  const std::string_view body = ended ? line.substr(0, line.size() - 2) : line;
  if (ended && body == "\f") {
    text += '\f';
    return;
  }
  AppendGlyphs(text, body);
  if (ended) text += '\n';
}

}  // namespace

std::string DriverQueueText(std::string_view line) {
  std::string text;
  text.reserve(line.size() + line.size() / 2);
  AppendDriverQueueLine(text, line);
  return text;
}

std::string DriverQueueText(const ReportLines& lines) {
  std::string text;
  text.reserve(lines.bytes.size() + lines.bytes.size() / 2);
  std::size_t start = 0;
  for (const std::size_t end : lines.ends) {
    AppendDriverQueueLine(text, lines.bytes.substr(start, end - start));
    start = end;
  }
  if (start < lines.bytes.size()) AppendDriverQueueLine(text, lines.bytes.substr(start));
  return text;
}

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
