#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/error_numbers.h"
#include "platform/printer_wait.h"
#include "platform/sigpipe_hold.h"

namespace vx {

namespace {

// A CUPS server gets this long to answer each call of the printer (a ready
// test, the start of a job, a line, the end), and the connection this long
// to be made.
constexpr int kCupsAnswerSeconds = 4;
constexpr int kCupsConnectMilliseconds = 3000;
// libcups looks at the printer's wait callback this often while it waits;
// the callback then pauses a tick, so the server gets a slice of each.
constexpr double kCupsSliceSeconds = 0.01;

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
// whole process. The program keeps its own handling (platform/
// fatal_signals.h, which gives the terminal back before SIGPIPE ends the
// program) and holds SIGPIPE (a SigpipeHold) around every call that writes
// to the server instead.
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
  std::string FailureReason() const override { return reason_; }
  std::string FinishedJob() const override { return finishedJob_; }

 private:
  bool DoReady() {
    ScopedSigpipeHold hold;
    StartCall();
    http_t* http = Connect();
    if (!http) return Fail(kDeviceUnavailable, NoServer());
    CupsDestination destination;
    std::string why;
    const int problem = CheckDestination(http, destination, why);
    httpClose(http);
    return problem == 0 ? true : Fail(problem, why);
  }

  bool DoBeginReport() {
    DoAbortReport();
    pipeHold_.Engage();  // released when the report ends or is given up
    StartCall();
    http_ = Connect();
    if (!http_) return FailReport(kDeviceUnavailable, NoServer());
    CupsDestination destination;
    std::string why;
    if (const int problem = CheckDestination(http_, destination, why))
      return FailReport(problem, why);
    destination_ = destination.name;
    kind_ = KindOf(http_, destination);
    if (timedOut_) return FailReport(kDeviceFault, CallFailure());
    if (kind_ == CupsQueueKind::NoText)
      return FailReport(kDeviceFault, "the queue's driver takes no plain text");
    cups_option_t* options = nullptr;
    int count = 0;
    if (kind_ == CupsQueueKind::Text)
      for (const auto& [name, value] : kDriverQueueOptions)
        count = cupsAddOption(name, value, count, &options);
    const char* title = title_.empty() ? kUntitled : title_.c_str();
    job_ = cupsCreateJob(http_, destination_.c_str(), title, count, options);
    cupsFreeOptions(count, options);
    if (job_ == 0) return FailReport(CallErrorNumber(cupsLastError()), CallFailure());
    const char* format = kind_ == CupsQueueKind::Text ? kTextFormat : CUPS_FORMAT_RAW;
    if (cupsStartDocument(http_, destination_.c_str(), job_, title, format, 1) !=
        HTTP_STATUS_CONTINUE)
      return FailReport(CallErrorNumber(cupsLastError()), CallFailure());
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
      return FailReport(timedOut_ ? kDeviceFault : kDeviceIoError, CallFailure());
    return true;
  }

  bool DoEndReport() {
    if (!http_ || job_ == 0) return Fail(kDeviceIoError);
    StartCall();
    const ipp_status_t status = cupsFinishDocument(http_, destination_.c_str());
    // A wait given up leaves libcups' last status as it was before it.
    if (timedOut_ || status > IPP_STATUS_OK_CONFLICTING)
      return FailReport(CallErrorNumber(status), CallFailure());
    finishedJob_ = destination_ + "-" + std::to_string(job_);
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
    callLimit_.Restart();
    timedOut_ = false;
  }

  // libcups' wait for the server went a slice without an answer: pause (the
  // screen is served meanwhile) and wait on, until the call's time is up.
  static int WhileWaiting(http_t*, void* self) {
    auto* printer = static_cast<CupsPrinter*>(self);
    if (printer->callLimit_.Spent() || printer->pausePending_) {
      printer->timedOut_ = true;
      return 0;  // libcups gives up: the call fails
    }
    printer->callLimit_.Count();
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
  bool FailReport(int number, std::string reason) {
    DoAbortReport();
    return Fail(number, std::move(reason));
  }

  // Why a call failed: the server did not answer in time, or what libcups
  // last said.
  std::string CallFailure() const {
    if (timedOut_)
      return "the CUPS server did not answer within " + std::to_string(kCupsAnswerSeconds) +
             " seconds";
    return cupsLastErrorString();
  }
  static std::string NoServer() { return std::string("no CUPS server answers at ") + cupsServer(); }

  // 0 when the destination exists, is not stopped and accepts jobs, with
  // what the server says of it in `destination`; otherwise the reason's
  // error number, and the reason in words in `why`. Asked over `http`
  // alone: libcups' own destination look-up falls back to connections of
  // its own, which wait a minute for a server that does not answer.
  int CheckDestination(http_t* http, CupsDestination& destination, std::string& why) {
    std::string name = queue_;
    if (name.empty()) {
      const char* byDefault = cupsGetDefault2(http);  // LPDEST, PRINTER, lpoptions, the server
      if (!byDefault) {
        why = timedOut_ ? CallFailure() : "there is no default destination";
        return kDeviceUnavailable;
      }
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
      const bool missing = response && ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND;
      why = missing ? "there is no such queue" : CallFailure();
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
        state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
      problem = kDriveNotReady;
      why = "the queue is stopped";
    }
    if (ipp_attribute_t* accepting =
            ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
        accepting && !ippGetBoolean(accepting, 0)) {
      problem = kDriveNotReady;
      why = "the queue does not accept jobs";
    }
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

  bool Fail(int number, std::string reason = {}) {
    error_ = number != 0 ? number : kDeviceIoError;
    reason_ = std::move(reason);
    return false;
  }

  std::string queue_;
  std::string title_;  // UTF-8
  std::string destination_;
  CupsQueueKind kind_ = CupsQueueKind::Raw;
  http_t* http_ = nullptr;
  int job_ = 0;
  int error_ = 0;
  std::string reason_;       // the last failure in words; empty: its number's text
  std::string finishedJob_;  // "QUEUE-ID" of the last report that ended
  PauseLimit callLimit_{kCupsAnswerSeconds};
  bool timedOut_ = false;
  std::exception_ptr pausePending_;
  SigpipeHold pipeHold_;
};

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

}  // namespace vx
