// The built vxutil against hostile surroundings: command-line words that
// hold terminal controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vxutil_run.h"

namespace vx::test {
namespace {

// ---- words with terminal controls ----

// A word of the command line reaches the usage message escaped: no ESC or
// BEL byte of it gets to standard error, whether it stands as the command,
// after "help", as an option, as an option's value or as a stray word.
TEST(VxutilSafety, CommandLineWordsReachTheMessageEscaped) {
  const std::string title = "\x1b]0;X\x07";  // sets the terminal's title
  const std::string clear = "\x1b[2J";       // clears the screen
  const std::vector<std::vector<std::string>> cases = {
      {title},
      {"help", title},
      {"--" + title, "export"},
      {"export", "--lev" + clear},
      {"list", "--level", clear},
      {"list", "--called-since", title},
      {"list", "--called-before", clear},
      {"export", title},
      {"csv", "-" + title},
  };
  for (const std::vector<std::string>& args : cases) {
    const RunResult run = RunVxutil(args);
    const std::string shown = args.size() > 1 ? args[0] + " " + args[1] : args[0];
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.err.substr(0, 8), "vxutil: ") << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    // Escaped, not dropped: the message still names the word.
    EXPECT_NE(run.err.find("\\x1b"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vx::test
