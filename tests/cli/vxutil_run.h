// Runs the built vxutil (or another program) as a separate process, its
// standard output and standard error caught in files, its standard input
// /dev/null, in a chosen directory and environment; and a temporary
// directory for the files a test makes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifndef VXUTIL_BINARY
#error "VXUTIL_BINARY must name the vxutil executable"
#endif

extern char** environ;

namespace vx::test {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/vxutil-test-XXXXXX";
    if (const char* made = mkdtemp(pattern)) root_ = made;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The names in the directory, for checking that nothing was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string root_;
};

struct RunResult {
  int status = -1;          // the exit status, or 128 + the signal that ended it
  long maxResidentKiB = 0;  // the most memory it ever held resident
  std::string out;          // standard output
  std::string err;          // standard error
};

struct RunSettings {
  std::string directory;                                 // where it runs; "" = here
  std::vector<std::pair<std::string, std::string>> env;  // added or replaced
  std::string stdoutPath;                                // "" = caught in a file
  bool appendStdout = false;                             // stdoutPath is appended to, not replaced
};

// Runs `program` with `args`. The environment is this process's without
// any VX_ setting, plus `settings.env`.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunSettings& settings = {}) {
  TempDir capture;
  const std::string outPath =
      settings.stdoutPath.empty() ? capture.Path("stdout") : settings.stdoutPath;
  const std::string errPath = capture.Path("stderr");

  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "VX_", 3) != 0) envText.emplace_back(*e);
  for (const auto& [key, value] : settings.env) envText.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText = {program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& text : argText) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(
      &actions, 1, outPath.c_str(),
      O_WRONLY | O_CREAT | (settings.appendStdout ? O_APPEND : O_TRUNC), 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (!settings.directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, settings.directory.c_str());

  RunResult result;
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "could not start " + program + ": " + std::strerror(spawned);
    return result;
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.maxResidentKiB = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (settings.stdoutPath.empty()) result.out = TempDir::ReadFile(outPath);
  result.err = TempDir::ReadFile(errPath);
  return result;
}

inline RunResult RunVxutil(const std::vector<std::string>& args, const RunSettings& settings = {}) {
  return RunProgram(VXUTIL_BINARY, args, settings);
}

}  // namespace vx::test
