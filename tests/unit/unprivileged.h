// Runs part of a test as a user without privileges, so that permission
// bits deny what they deny the operator. Root may read and write whatever
// the bits say, and the tests run as root in CI: there the part runs in a
// forked child that has given up root for the user "nobody" (its groups,
// its group, then its user), and the child's failed assertions, printed
// by the child as they happen, fail the test through its exit status.
// Run by any other user, the part simply runs in the test's own process.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vx::test {

struct UnprivilegedRun {
  bool ran = false;     // false: no unprivileged user could be had here
  std::string skipped;  // why not, when it did not run
  bool passed = false;  // every assertion of the part held
};

namespace unprivileged_detail {

// Failed parts of the running test so far.
inline int FailedParts() {
  const ::testing::TestResult* result =
      ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i)
    if (result->GetTestPartResult(i).failed()) ++failed;
  return failed;
}

// The child's exit status when it could not become the user.
constexpr int kCannotDrop = 77;

}  // namespace unprivileged_detail

// Runs `part` as an unprivileged user. `handOver` lists directories the
// part works in: as root they are given to that user first (the files in
// them keep their owners and modes), so that the user can reach them and
// make files there as the operator could in a directory of their own.
inline UnprivilegedRun RunUnprivileged(const std::function<void()>& part,
                                       const std::vector<std::string>& handOver) {
  UnprivilegedRun run;
  if (geteuid() != 0) {
    const int before = unprivileged_detail::FailedParts();
    part();
    run.ran = true;
    run.passed = unprivileged_detail::FailedParts() == before;
    return run;
  }
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) {
    run.skipped = "there is no user \"nobody\" to run as";
    return run;
  }
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) {
    run.skipped = "fork failed";
    return run;
  }
  if (child == 0) {
    for (const std::string& directory : handOver)
      if (chown(directory.c_str(), uid, gid) != 0) _exit(unprivileged_detail::kCannotDrop);
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
      _exit(unprivileged_detail::kCannotDrop);
    const int before = unprivileged_detail::FailedParts();
    part();
    const bool failed = unprivileged_detail::FailedParts() != before;
    std::fflush(nullptr);
    // No destructor, handler or exit hook of the test's process runs twice.
    _exit(failed ? 1 : 0);
  }
  int status = 0;
  run.ran = true;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return run;  // not passed: the part's outcome is unknown
  if (WIFEXITED(status) && WEXITSTATUS(status) == unprivileged_detail::kCannotDrop) {
    run.ran = false;
    run.skipped = "this machine does not let root become \"nobody\"";
    return run;
  }
  run.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace vx::test
