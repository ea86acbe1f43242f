// vxutil: the command-line companion of vx. Reads the same user file with
// the same code as vx and writes its export, listings and report to
// standard output or a file, for scripts, cron jobs and pipes. It has no
// screen: nothing here touches the terminal.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "platform/fatal_signals.h"

namespace {

// Standard input, output and error that the caller closed are held by
// /dev/null opened the other way round, so that reading or writing them
// fails with "Bad file descriptor" as it would on the closed one, and no
// file the program opens (the user file above all) takes their number and
// is written as the output or read as the input.
void HoldClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: `fd`, as the ones before it are open.
    if (open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC) != fd) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  // Every signal that ends the program removes the temporary file of the
  // output under way first. A write past the file size limit (ulimit -f)
  // fails with EFBIG and is reported like a full disk, the output left as
  // it was, instead of killing the program with the file half written.
  vx::InstallTerminatingSignalHandler();
  const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  const vx::cli::ParsedCommandLine parsed = vx::cli::ParseCommandLine(words);
  switch (parsed.action) {
    case vx::cli::ParsedCommandLine::Action::Help: {
      // The help is output like any other: one that cannot be written
      // (a full disk, a reader gone with SIGPIPE ignored) says why.
      errno = 0;
      if (std::fputs(parsed.text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return vx::cli::kExitOk;
      std::fprintf(stderr, "vxutil: standard output: %s\n", std::strerror(errno ? errno : EIO));
      return vx::cli::kExitFileError;
    }
    case vx::cli::ParsedCommandLine::Action::Usage:
      std::fprintf(stderr, "vxutil: %s\n", parsed.text.c_str());
      return vx::cli::kExitUsage;
    case vx::cli::ParsedCommandLine::Action::Run:
      break;
  }
  return vx::cli::RunCommand(parsed.options);
}
