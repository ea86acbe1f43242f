/*
 * Checks which speaker ChooseSpeaker returns for a setting, which settings count as usable, and
 * what the bell and event-device speakers emit. A terminal that counts bells stands in for the
 * real one, and a pipe stands in for the input device, so the output can be read back as numbers.
 * What "auto" picks depends on the machine, so the test that expects the bell first probes for
 * other sound devices and skips itself if it finds one.
 */
#include "platform/sound_backends.h"

#include <fcntl.h>
#include <glob.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

namespace vx {
namespace {

// A terminal that only counts its bells.
class BellCountingTerminal : public Terminal {
 public:
  int AdapterCode() override { return 7; }
  void Present(const ScreenImage&) override {}
  std::optional<Key> ReadInput(Clock&, Tick) override { return std::nullopt; }
  void Bell() override { ++bells; }
  int bells = 0;
};

// True when some path matches `pattern` and, if `writable`, can be written.
bool PathsMatch(const char* pattern, bool writable = false) {
  // Zeroed so that globfree has an empty result to release when nothing matches.
  glob_t g{};
  bool found = false;
  if (glob(pattern, 0, nullptr, &g) == 0)
    for (std::size_t i = 0; i < g.gl_pathc && !found; ++i)
      found = !writable || access(g.gl_pathv[i], W_OK) == 0;
  globfree(&g);
  return found;
}

// KDGETMODE is answered by virtual consoles and fails on other descriptors, such as a
// pseudo-terminal or a pipe. A negative fd from a failed open counts as no console.
bool IsConsole(int fd) {
  int mode = 0;
  return fd >= 0 && ioctl(fd, KDGETMODE, &mode) == 0;
}

// Standard input may be redirected while the process still has a console, so /dev/tty is tried as
// well.
bool ControllingTerminalIsConsole() {
  if (IsConsole(0)) return true;
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  const bool console = IsConsole(fd);
  if (fd >= 0) close(fd);
  return console;
}

TEST(ChooseSpeaker, OffIsSilent) {
  BellCountingTerminal terminal;
  for (const char* setting : {"off", "OFF"}) {
    auto speaker = ChooseSpeaker(setting, terminal);
    EXPECT_NE(dynamic_cast<SilentSpeaker*>(speaker.get()), nullptr) << setting;
    // The type alone would not show silence, so a signal is sent and the bell count must stay 0.
    speaker->Signal(2);
  }
  EXPECT_EQ(terminal.bells, 0);
}

TEST(ChooseSpeaker, BellRingsTheTerminal) {
  BellCountingTerminal terminal;
  auto speaker = ChooseSpeaker("bell", terminal);
  ASSERT_NE(dynamic_cast<BellSpeaker*>(speaker.get()), nullptr);
  speaker->Signal(6);
  EXPECT_EQ(terminal.bells, 1);
}

TEST(ChooseSpeaker, AutoFallsBackToTheBellWithoutSpeakerOrConsole) {
  if (PathsMatch("/dev/input/by-path/*spkr"))
    GTEST_SKIP() << "this machine has a PC-speaker input device";
  if (PathsMatch("/dev/input/event*", true))
    GTEST_SKIP() << "this machine has writable input event devices; one may sound tones";
  if (ControllingTerminalIsConsole())
    GTEST_SKIP() << "the controlling terminal is a virtual console with a tone ioctl";
  BellCountingTerminal terminal;
  // An unknown word still yields a speaker here, although SoundSettingUsable rejects such words.
  for (const char* setting : {"auto", "", "something else"}) {
    auto speaker = ChooseSpeaker(setting, terminal);
    EXPECT_NE(dynamic_cast<BellSpeaker*>(speaker.get()), nullptr) << setting;
  }
  auto unset = ChooseSpeaker(nullptr, terminal);
  EXPECT_NE(dynamic_cast<BellSpeaker*>(unset.get()), nullptr);
}

// Runs on any machine, so it can only rule out SilentSpeaker and not name the speaker chosen.
TEST(ChooseSpeaker, AutoNeverPicksSilence) {
  BellCountingTerminal terminal;
  auto speaker = ChooseSpeaker("auto", terminal);
  EXPECT_EQ(dynamic_cast<SilentSpeaker*>(speaker.get()), nullptr);
  // Whatever was chosen is stopped before anything sounds, so this is quiet.
  speaker->Stop();
}

TEST(SoundSetting, OnlyTheThreeWordsInAnyCaseOrNothing) {
  for (const char* usable : {"", "auto", "AUTO", "bell", "Bell", "off", "OFF"})
    EXPECT_TRUE(SoundSettingUsable(usable)) << usable;
  EXPECT_TRUE(SoundSettingUsable(nullptr));
  // Matching is on the whole word: a prefix, a stray space or a list is refused.
  for (const char* unusable : {"loud", "of", "off ", " bell", "auto,bell", "0"})
    EXPECT_FALSE(SoundSettingUsable(unusable)) << unusable;
}

TEST(BellSpeaker, RingsOncePerSignalAndNeverForTones) {
  BellCountingTerminal terminal;
  BellSpeaker speaker(terminal);
  speaker.Start(440);
  speaker.Stop();
  EXPECT_EQ(terminal.bells, 0);
  speaker.Signal(2);
  EXPECT_EQ(terminal.bells, 1);
  speaker.Start(880);
  speaker.Stop();
  // The count goes from 1 to 2 whatever the signal's number; the tones between add nothing.
  speaker.Signal(6);
  EXPECT_EQ(terminal.bells, 2);
}

// The tone values an EvdevSpeaker wrote into a pipe, checking each event's
// type and code.
std::vector<int> ReadTones(int fd) {
  std::vector<int> values;
  input_event ev{};
  // Ends at the first read that is not a whole event: 0 bytes once the write end is closed, or an
  // error on an empty non-blocking pipe, so a test cannot hang here.
  while (read(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev)) {
    EXPECT_EQ(ev.type, EV_SND);
    EXPECT_EQ(ev.code, SND_TONE);
    values.push_back(ev.value);
  }
  return values;
}

TEST(EvdevSpeaker, WritesToneEventsAndStopsWhenDestroyed) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  {
    EvdevSpeaker speaker(fds[1]);  // owns the write end
    speaker.Signal(2);             // no event
    speaker.Start(440);
    speaker.Stop();
    // Left sounding on purpose: the destructor must add the final 0, the value that turns a tone
    // off.
    speaker.Start(880);
  }
  EXPECT_EQ(ReadTones(fds[0]), (std::vector<int>{440, 0, 880, 0}));
  close(fds[0]);
}

TEST(EvdevSpeaker, DestroyingASilentSpeakerWritesNothing) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  {
    EvdevSpeaker speaker(fds[1]);
    speaker.Start(440);
    // The tone is already off when the scope ends, so a second 0 in the pipe would be an error.
    speaker.Stop();
  }
  EXPECT_EQ(ReadTones(fds[0]), (std::vector<int>{440, 0}));
  close(fds[0]);
}

}  // namespace
}  // namespace vx
