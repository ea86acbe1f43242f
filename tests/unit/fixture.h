// A fresh program on the test platform for every test: scripted keys, a
// virtual clock, a recording speaker, all process-wide state reset, and a
// program state of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "platform/platform.h"
#include "platform/recording_speaker.h"
#include "platform/test_terminal.h"
#include "platform/virtual_clock.h"
#include "shell/program_state.h"
#include "ui/hot_key_trap.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"
#include "ui/process_state.h"
#include "ui/screen.h"

namespace vx::test {

class ProgramTest : public ::testing::Test {
 protected:
  // The drive map is forgotten before the members of a derived fixture
  // are made, since one of them (a TempDrive) maps its drive as it is made;
  // no test sees another's drives.
  ProgramTest() {
    ResetProcessState();
    ForgetDrives();
  }

  void SetUp() override {
    ResetProcessState();
    program = ProgramState{};
    clock.Set(0);
    speaker.Clear();
    InstallPlatform({&terminal, &clock, &speaker});
  }
  void TearDown() override { ResetProcessState(); }

  // Fills the screen with a pattern, so that restoring can be checked.
  static void FillScreen() {
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenColumns; ++c)
        Screen().at(r, c) = Cell{static_cast<std::uint8_t>('a' + (r + c) % 26),
                                 static_cast<std::uint8_t>((r * 7 + c) % 256)};
  }

  // Whole rows as text, rows joined by newlines.
  static std::string Rows(int first, int last) {
    std::string out;
    for (int r = first; r <= last; ++r) out += ScreenText(r) + (r < last ? "\n" : "");
    return out;
  }

  // Queues keys one tick apart from the next tick on, so that each is read
  // before the next arrives (keys typed ahead all arrive together, and hot
  // keys among them run before the buffered keys are read).
  void TypeInTurn(const std::vector<Key>& keys) {
    for (const Key& k : keys)
      terminal.Type(k, ++lastDue_ > clock.Ticks() ? lastDue_ : (lastDue_ = clock.Ticks() + 1));
  }

  // The program's own state, as the main loop would hold it, lent to the
  // tools under test.
  ProgramState program;
  VirtualClock clock;
  TestTerminal terminal;
  RecordingSpeaker speaker{clock};

 private:
  Tick lastDue_ = 0;
};

inline std::string Repeat(unsigned char ch, int n) {
  return std::string(static_cast<std::size_t>(n), static_cast<char>(ch));
}

}  // namespace vx::test
