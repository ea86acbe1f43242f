// vx --version and vx --help: answered on standard output with status 0
// before the screen opens, and only when that one word is the whole
// command line; any other command tail starts the program as always.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "vx_e2e.h"

#ifndef VX_EXPECTED_VERSION
#error "VX_EXPECTED_VERSION must be the project's version"
#endif

namespace e2e {
namespace {

struct AnswerCase {
  std::string word;
  std::string start;  // what the output starts with
};

class InformationRequestE2eTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(InformationRequestE2eTest, IsAnsweredWithoutOpeningTheScreen) {
  TempDir dir;
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir, {GetParam().word}));
  const VtermSession::ExitStatus end = s.WaitExit(kStepWaitMs);
  ASSERT_TRUE(end.finished);
  EXPECT_TRUE(end.exited && end.code == 0) << end.ToString();
  const std::string& out = s.RawOutput();
  EXPECT_EQ(out.rfind(GetParam().start, 0), 0u) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no terminal sequence: the screen never opened";
  EXPECT_FALSE(s.AltScreen());
  EXPECT_TRUE(HandedBack(s));
}

INSTANTIATE_TEST_SUITE_P(
    BothWords, InformationRequestE2eTest,
    ::testing::Values(AnswerCase{"--version", "vx " VX_EXPECTED_VERSION "\r\n"},
                      AnswerCase{"--help", "Usage: vx [/B] [WORD OFF]\r\n"}),
    [](const auto& info) { return info.param.word == "--help" ? "Help" : "Version"; });

class OtherTailE2eTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// With another word beside it, or spelled otherwise, the word is one of the
// command tail's and has no effect: the program starts its title.
TEST_P(OtherTailE2eTest, StartsTheProgram) {
  TempDir dir;
  dir.Write("VX.CFG", "D:\\USERS\r\n");
  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir, GetParam()));
  // The title's backdrop and logo box: the program is running its start-up.
  ASSERT_TRUE(s.WaitForScreen([&] {
    return s.CellAt(1, 1).ch == U'░' && s.CellAt(17, 13).ch == U'╚' && s.CellAt(17, 66).ch == U'╝';
  })) << s.ScreenDump();
  EXPECT_EQ(s.RawOutput().find("Usage: vx"), std::string::npos);
  EXPECT_EQ(s.RawOutput().find("vx " VX_EXPECTED_VERSION), std::string::npos);
  s.Kill(SIGTERM);
  EXPECT_TRUE(s.WaitExit(kExitWaitMs).finished);
  EXPECT_TRUE(HandedBack(s));
}

INSTANTIATE_TEST_SUITE_P(Tails, OtherTailE2eTest,
                         ::testing::Values(std::vector<std::string>{"--version", "OFF"},
                                           std::vector<std::string>{"x", "--help"},
                                           std::vector<std::string>{"--VERSION"},
                                           std::vector<std::string>{"-h"}));

}  // namespace
}  // namespace e2e
