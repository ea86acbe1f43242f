#include "platform/printer_adapters.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/cp437.h"
#include "platform/drive_table.h"
#include "platform/error_numbers.h"
#include "platform/file_services.h"
#include "platform/replaced_file.h"

namespace vx {

namespace {

// A printer device or FIFO that takes no byte for this long fails the
// report.
constexpr int kStallSeconds = 60;
// A CUPS server gets this long to answer each call of the printer (a ready
// test, the start of a job, a line, the end), and the connection this long
// to be made.
constexpr int kCupsAnswerSeconds = 4;
constexpr int kCupsConnectMilliseconds = 3000;
// libcups looks at the printer's wait callback this often while it waits;
// the callback then pauses a tick, so the server gets a slice of each.
constexpr double kCupsSliceSeconds = 0.01;

// A reader that went away (a FIFO, a closed connection) must fail the
// write, not end the program: SIGPIPE is held back from Engage to Release,
// one report's time, and a SIGPIPE raised meanwhile is taken out before it
// is let through. One that was already waiting before stays for the
// program's own handling.
class SigpipeHold {
 public:
  SigpipeHold() = default;
  ~SigpipeHold() { Release(); }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

  void Engage() {
    if (engaged_) return;
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &previous_);
    engaged_ = true;
  }

  void Release() {
    if (!engaged_) return;
    engaged_ = false;
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        const timespec none{0, 0};
        sigtimedwait(&pipe, nullptr, &none);
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  bool engaged_ = false;
  bool wasPending_ = false;
  sigset_t previous_{};
};

// Holds SIGPIPE for a scope, unless a report's hold already does.
class ScopedSigpipeHold {
 public:
  ScopedSigpipeHold() { hold_.Engage(); }

 private:
  SigpipeHold hold_;
};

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

// Writes all bytes to a non-blocking descriptor, pausing while it takes
// none. Returns 0 or the errno that stopped it (EAGAIN: no byte taken for
// kStallSeconds of pauses).
int WriteAll(int fd, std::string_view bytes, const std::function<void()>& pause) {
  int idle = 0;  // pauses since the last byte was taken
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      idle = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (idle >= TicksIn(kStallSeconds)) return EAGAIN;
    // The parallel driver has no poll of its own and reports room at once:
    // a pause of a tick between tries keeps such a wait from spinning.
    pause();
    ++idle;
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
    if (const int err = WriteAll(fd_, bytes, [this] { Pause(); })) {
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

// ---- files ----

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
    if (const int err = WriteAll(report_.fd, bytes, [this] { Pause(); })) {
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

// ---- CUPS ----

// The program has a full-screen display and nobody at a console prompt:
// a server that asks for a password gets none, and the request fails.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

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
  int type = 0;            // printer-type bits
  bool takesText = false;  // document-format-supported holds text/plain
};

// libcups sets SIGPIPE to be ignored the first time it is used, for the
// whole process. The program keeps its own handling (the terminal guard's,
// which gives the terminal back before SIGPIPE ends the program) and holds
// SIGPIPE back around every call that writes to the server instead.
void InitializeCupsKeepingSigpipe() {
  struct sigaction previous {};
  sigaction(SIGPIPE, nullptr, &previous);
  httpInitialize();
  sigaction(SIGPIPE, &previous, nullptr);
}

class CupsPrinter : public Printer {
 public:
  explicit CupsPrinter(std::string queue) : queue_(std::move(queue)) {
    InitializeCupsKeepingSigpipe();
    cupsSetPasswordCB2(NoPassword, nullptr);
  }
  ~CupsPrinter() override {
    DoAbortReport();
    pausePending_ = nullptr;  // the program is past it
  }

  // Each call hands on what ended a pause (the program ending in a hot key)
  // once libcups, which cannot pass it through, has given up its wait.
  bool Ready() override { return Handing(DoReady()); }
  bool BeginReport() override { return Handing(DoBeginReport()); }
  bool WriteBytes(std::string_view bytes) override { return Handing(DoWriteBytes(bytes)); }
  bool WriteLines(const ReportLines& lines) override { return Handing(DoWriteLines(lines)); }
  bool EndReport() override { return Handing(DoEndReport()); }
  void AbortReport() override {
    DoAbortReport();
    Handing(true);
  }

  void SetReportTitle(std::string_view title) override {
    title_.clear();
    AppendGlyphs(title_, title);
  }

  int ErrorNumber() const override { return error_; }

 private:
  bool DoReady() {
    ScopedSigpipeHold hold;
    StartCall();
    http_t* http = Connect();
    if (!http) return Fail(kDeviceUnavailable);
    CupsDestination destination;
    const int problem = CheckDestination(http, destination);
    httpClose(http);
    return problem == 0 ? true : Fail(problem);
  }

  bool DoBeginReport() {
    DoAbortReport();
    pipeHold_.Engage();  // released when the report ends or is given up
    StartCall();
    http_ = Connect();
    if (!http_) return FailReport(kDeviceUnavailable);
    CupsDestination destination;
    if (const int problem = CheckDestination(http_, destination)) return FailReport(problem);
    destination_ = destination.name;
    kind_ = KindOf(http_, destination);
    if (timedOut_) return FailReport(kDeviceFault);
    if (kind_ == CupsQueueKind::NoText) return FailReport(kDeviceFault);
    cups_option_t* options = nullptr;
    int count = 0;
    if (kind_ == CupsQueueKind::Text)
      for (const auto& [name, value] : kDriverQueueOptions)
        count = cupsAddOption(name, value, count, &options);
    const char* title = title_.empty() ? kUntitled : title_.c_str();
    job_ = cupsCreateJob(http_, destination_.c_str(), title, count, options);
    cupsFreeOptions(count, options);
    if (job_ == 0) return FailReport(CallErrorNumber(cupsLastError()));
    const char* format = kind_ == CupsQueueKind::Text ? kTextFormat : CUPS_FORMAT_RAW;
    if (cupsStartDocument(http_, destination_.c_str(), job_, title, format, 1) !=
        HTTP_STATUS_CONTINUE)
      return FailReport(CallErrorNumber(cupsLastError()));
    return true;
  }

  bool DoWriteBytes(std::string_view bytes) {
    if (kind_ != CupsQueueKind::Text) return DoSend(bytes);
    return DoSend(DriverQueueText(bytes));
  }

  // A page of lines goes out as one piece of the document.
  bool DoWriteLines(const ReportLines& lines) {
    if (kind_ != CupsQueueKind::Text) return DoSend(lines.bytes);
    return DoSend(DriverQueueText(lines));
  }

  // Bytes of the document as they are, to the server.
  bool DoSend(std::string_view bytes) {
    if (!http_ || job_ == 0) return Fail(kDeviceIoError);
    StartCall();
    if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE)
      return FailReport(timedOut_ ? kDeviceFault : kDeviceIoError);
    return true;
  }

  bool DoEndReport() {
    if (!http_ || job_ == 0) return Fail(kDeviceIoError);
    StartCall();
    const ipp_status_t status = cupsFinishDocument(http_, destination_.c_str());
    // A wait given up leaves libcups' last status as it was before it.
    if (timedOut_ || status > IPP_STATUS_OK_CONFLICTING) return FailReport(CallErrorNumber(status));
    job_ = 0;
    CloseConnection();
    pipeHold_.Release();
    return true;
  }

  void DoAbortReport() {
    if (http_) {
      // The connection is in the middle of sending the document; the job
      // is cancelled over a fresh one, so that no half report prints.
      CloseConnection();
      if (job_ != 0) {
        StartCall();
        if (http_t* http = Connect()) {
          cupsCancelJob2(http, destination_.c_str(), job_, 0);
          httpClose(http);
        }
      }
    }
    job_ = 0;
    pipeHold_.Release();
  }

  // The server named by CUPS_SERVER, client.conf or the system default:
  // a domain socket or a host and port. Every request of the printer goes
  // over a connection made here, so its limits are the requests' limits:
  // while libcups waits for the server it calls WhileWaiting every slice.
  http_t* Connect() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kCupsConnectMilliseconds, nullptr);
    if (http) httpSetTimeout(http, kCupsSliceSeconds, WhileWaiting, this);
    return http;
  }

  // A call of the printer begins: the server has kCupsAnswerSeconds of
  // pauses to answer it.
  void StartCall() {
    pausesLeft_ = TicksIn(kCupsAnswerSeconds);
    timedOut_ = false;
  }

  // libcups' wait for the server went a slice without an answer: pause (the
  // screen is served meanwhile) and wait on, until the call's time is up.
  static int WhileWaiting(http_t*, void* self) {
    auto* printer = static_cast<CupsPrinter*>(self);
    if (printer->pausesLeft_ <= 0 || printer->pausePending_) {
      printer->timedOut_ = true;
      return 0;  // libcups gives up: the call fails
    }
    --printer->pausesLeft_;
    try {
      printer->Pause();
    } catch (...) {
      printer->pausePending_ = std::current_exception();
      printer->timedOut_ = true;
      return 0;
    }
    return 1;
  }

  // `result`, unless a pause ended in an exception: that goes on now.
  bool Handing(bool result) {
    if (pausePending_) std::rethrow_exception(std::exchange(pausePending_, nullptr));
    return result;
  }

  // The error number of a failed call: a server that did not answer in
  // time is a device fault, like a printer device that stalled.
  int CallErrorNumber(ipp_status_t status) const {
    return timedOut_ ? kDeviceFault : CupsErrorNumber(status);
  }

  // The report cannot go on: it is given up, and fails with `number`.
  bool FailReport(int number) {
    DoAbortReport();
    return Fail(number);
  }

  // 0 when the destination exists, is not stopped and accepts jobs, with
  // what the server says of it in `destination`; otherwise the reason's
  // error number. Asked over `http` alone: libcups' own destination
  // look-up falls back to connections of its own, which wait a minute
  // for a server that does not answer.
  int CheckDestination(http_t* http, CupsDestination& destination) {
    std::string name = queue_;
    if (name.empty()) {
      const char* byDefault = cupsGetDefault2(http);  // LPDEST, PRINTER, lpoptions, the server
      if (!byDefault) return kDeviceUnavailable;
      name = byDefault;
      name = name.substr(0, name.find('/'));  // an instance (QUEUE/INSTANCE) prints on its queue
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", name.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const kWanted[] = {
        "printer-name",           "printer-state", "printer-is-accepting-jobs",
        "printer-make-and-model", "printer-type",  "document-format-supported"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
      ippDelete(response);
      return kDeviceUnavailable;
    }
    const auto text = [response](const char* attribute) {
      const char* value =
          ippGetString(ippFindAttribute(response, attribute, IPP_TAG_ZERO), 0, nullptr);
      return std::string(value ? value : "");
    };
    destination.name = text("printer-name");
    if (destination.name.empty()) destination.name = name;
    destination.makeAndModel = text("printer-make-and-model");
    destination.type = ippGetInteger(ippFindAttribute(response, "printer-type", IPP_TAG_ENUM), 0);
    destination.takesText = false;
    if (ipp_attribute_t* formats =
            ippFindAttribute(response, "document-format-supported", IPP_TAG_MIMETYPE)) {
      for (int i = 0; i < ippGetCount(formats) && !destination.takesText; ++i) {
        const char* format = ippGetString(formats, i, nullptr);
        destination.takesText = format && std::string_view(format) == kTextFormat;
      }
    }
    int problem = 0;
    if (ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
        state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED)
      problem = kDriveNotReady;
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting && !ippGetBoolean(accepting, 0))
      problem = kDriveNotReady;
    ippDelete(response);
    return problem;
  }

  static CupsQueueKind KindOf(http_t* http, const CupsDestination& destination) {
    return KindOfCupsQueue(destination.makeAndModel, HasPpd(http, destination),
                           destination.takesText);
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
  int pausesLeft_ = 0;
  bool timedOut_ = false;
  std::exception_ptr pausePending_;
  SigpipeHold pipeHold_;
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

// Whether a setting has one of the forms of ChoosePrinter.
bool NamesAPrinter(std::string_view text) {
  return text.empty() || text == "cups" || (StartsWith(text, "cups:") && text.size() > 5) ||
         StartsWith(text, "/") || (StartsWith(text, "file:") && text.size() > 5);
}

// A setting as it may be shown on a terminal: printable ASCII as it is,
// every other byte as \xNN.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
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

std::string PrinterSettingProblem(const char* setting) {
  const std::string_view text = setting ? setting : "";
  const std::string named = "VX_PRINTER: \"" + Printable(text) + "\" ";
  if (!NamesAPrinter(text))
    return named + "names no printer (cups, cups:QUEUE, /dev/..., file:PATH)";
  const bool device = StartsWith(text, "/");
  if (!device && !StartsWith(text, "file:")) return "";
  const std::string path(device ? text : text.substr(5));
  struct stat st {};
  // A path that is not there (yet) is taken: a device that is plugged in
  // later, a file the report creates. Its kind is checked at every open.
  if (stat(path.c_str(), &st) != 0) return "";
  // file: replaces a regular file whole, so nothing else may stand there.
  if (!device && !S_ISREG(st.st_mode)) return named + "is not a regular file";
  if (device && S_ISREG(st.st_mode))
    return named + "is a regular file, not a printer device or FIFO";
  if (device && S_ISDIR(st.st_mode)) return named + "is a directory, not a printer device or FIFO";
  if (device && !S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
    return named + "is not a printer device or FIFO";
  if (S_ISCHR(st.st_mode)) {
    // Only an open descriptor tells a terminal; one that does not open now
    // is checked again when it does.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      const bool terminal = isatty(fd) == 1;
      close(fd);
      if (terminal) return named + "is a terminal, not a printer";
    }
  }
  return "";
}

bool PrinterSettingUsable(const char* setting) { return PrinterSettingProblem(setting).empty(); }

std::unique_ptr<Printer> ChoosePrinter(const char* setting) {
  const std::string text = setting ? setting : "";
  if (!NamesAPrinter(text)) return std::make_unique<NoPrinter>();
  if (text.empty() || text == "cups") return MakeCupsPrinter("");
  if (StartsWith(text, "cups:")) return MakeCupsPrinter(text.substr(5));
  if (StartsWith(text, "file:")) return MakeFilePrinter(text.substr(5));
  return MakeDevicePrinter(text);
}

}  // namespace vx
