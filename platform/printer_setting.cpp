#include "platform/printer_setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/cups_printer.h"
#include "platform/device_printer.h"
#include "platform/error_numbers.h"
#include "platform/file_printer.h"

namespace vx {

namespace {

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
