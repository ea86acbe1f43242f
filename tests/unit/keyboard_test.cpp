#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "temp_drive.h"
#include "ui/bar_menu.h"
#include "ui/field_editor.h"
#include "ui/file_viewer.h"
#include "ui/hot_key_trap.h"
#include "ui/pick_list.h"
#include "ui/timing.h"

namespace vx::test {
namespace {

class KeyboardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    for (HotKey k : {HotKey::F1, HotKey::F3, HotKey::F4, HotKey::F5, HotKey::F10})
      SetHotKeyHandler(k,
                       [this, k] { log.push_back(Name(k) + "@" + std::to_string(clock.Ticks())); });
  }
  // The default stands for F10, the last of the five keys hooked in SetUp. A further hooked key
  // needs a case of its own here, or it would be logged as F10.
  static std::string Name(HotKey k) {
    switch (k) {
      case HotKey::F1:
        return "F1";
      case HotKey::F3:
        return "F3";
      case HotKey::F4:
        return "F4";
      case HotKey::F5:
        return "F5";
      default:
        return "F10";
    }
  }
  std::vector<std::string> log;
};

// The same key has a different scan with Shift, Ctrl or Alt: F1 is 59, 84, 94 or 104, and F10 is
// 68, 93, 103 or 113. F2 (60 and 85) lies between hot scans yet is not hot, so a plain range check
// would not pass.
TEST(HotKeyOfScan, ModifiedFunctionKeysAreTheirHotKey) {
  struct Case {
    int scan;
    bool hot;
    HotKey key;
  };
  const std::vector<Case> cases = {
      {59, true, HotKey::F1},   {84, true, HotKey::F1},  {94, true, HotKey::F1},
      {104, true, HotKey::F1},  {61, true, HotKey::F3},  {86, true, HotKey::F3},
      {62, true, HotKey::F4},   {107, true, HotKey::F4}, {63, true, HotKey::F5},
      {68, true, HotKey::F10},  {93, true, HotKey::F10}, {103, true, HotKey::F10},
      {113, true, HotKey::F10}, {60, false, {}},         {85, false, {}},
      {72, false, {}},          {133, false, {}},        {115, false, {}}};
  for (const Case& c : cases) {
    HotKey key{};
    EXPECT_EQ(HotKeyOfScan(c.scan, key), c.hot) << c.scan;
    // For a scan that is not hot only the return value counts; what is left in key is not checked.
    if (c.hot) {
      EXPECT_EQ(key, c.key) << c.scan;
    }
  }
}

TEST_F(KeyboardTest, HotKeysAreTakenOutOfTheStreamAndRunInsideAPoll) {
  terminal.Type(ExtendedKey(84));   // Shift+F1
  terminal.Type(ExtendedKey(103));  // Ctrl+F10
  terminal.Type(CharKey('a'));
  EXPECT_EQ(PollKey(), CharKey('a'));
  EXPECT_EQ(log, (std::vector<std::string>{"F1@0", "F10@0"}));
}

TEST_F(KeyboardTest, AHotKeyDuringWaitKeyRunsOnlyAfterTheAnsweringKey) {
  // The count of buffered keys shows the order: 0 means that WaitKey had already taken the 'y'
  // when F1 ran. F1 came at tick 3 but had to wait for the answer at tick 7.
  SetHotKeyHandler(HotKey::F1, [this] {
    log.push_back("F1 with " + std::to_string(KeysBuffered()) + " buffered");
  });
  terminal.Type(ExtendedKey(scan::F1), 3);
  terminal.Type(CharKey('y'), 7);
  const Key answer = WaitKey();
  EXPECT_EQ(answer, CharKey('y'));
  EXPECT_EQ(clock.Ticks(), 7);
  EXPECT_EQ(log, (std::vector<std::string>{"F1 with 0 buffered"}));
}

TEST_F(KeyboardTest, AHotKeyDuringATickWaitRunsBetweenTicks) {
  terminal.Type(ExtendedKey(scan::F4), 5);
  // The handler runs at tick 5 in the middle of the wait, and the wait still ends at tick 10,
  // neither cut short nor lengthened.
  WaitTicks(10);
  EXPECT_EQ(log, (std::vector<std::string>{"F4@5"}));
  EXPECT_EQ(clock.Ticks(), 10);
}

TEST_F(KeyboardTest, SwitchedOffKeysReachTheProgramAsOrdinaryKeys) {
  // This affects F3, F4 and F5 with their shifted forms. F1 stays trapped, so it turns up in the
  // log and not among the keys received.
  SwitchOptionKeys(false);
  terminal.Type(ExtendedKey(scan::F3));
  terminal.Type(ExtendedKey(87));  // Shift+F4
  terminal.Type(ExtendedKey(scan::F5));
  terminal.Type(ExtendedKey(scan::F1));
  terminal.Type(CharKey(13));
  std::vector<Key> got;
  for (Key k = PollKey(); k != CharKey(13); k = PollKey()) got.push_back(k);
  EXPECT_EQ(got, (std::vector<Key>{ExtendedKey(scan::F3), ExtendedKey(87), ExtendedKey(scan::F5)}));
  EXPECT_EQ(log, (std::vector<std::string>{"F1@0"}));
  // Switching on again does not bring back the presses made while off.
  SwitchOptionKeys(true);
  terminal.Type(CharKey('z'));
  EXPECT_EQ(PollKey(), CharKey('z'));
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(HotKeyStateOf(HotKey::F3), HotKeyState::On);
}

TEST_F(KeyboardTest, AKeyIsHeldWhileItsHandlerRunsAndItsPressesRunOnceAfterwards) {
  std::vector<HotKeyState> seen;
  // Traced by tick: F1 starts at 1 and is held, the presses at 2 and 3 are only remembered, F10
  // runs at 4, and 'q' (113) ends the first run at 5. The two remembered presses then give one
  // more run, which starts at 5 and takes 'r' (114) at 6. The outer PollKey gets 's' at 7.
  SetHotKeyHandler(HotKey::F1, [&] {
    seen.push_back(HotKeyStateOf(HotKey::F1));
    log.push_back("F1 start@" + std::to_string(clock.Ticks()));
    // Its own key pressed twice while it waits: neither ends the wait.
    const Key k = PollKey();
    log.push_back("F1 got " + std::to_string(static_cast<int>(k[0])));
  });
  terminal.Type(ExtendedKey(scan::F1), 1);
  terminal.Type(ExtendedKey(scan::F1), 2);
  terminal.Type(ExtendedKey(84), 3);
  terminal.Type(ExtendedKey(scan::F10), 4);  // other hot keys open on top
  terminal.Type(CharKey('q'), 5);            // ends the first help
  terminal.Type(CharKey('r'), 6);            // ends the second
  terminal.Type(CharKey('s'), 7);
  EXPECT_EQ(PollKey(), CharKey('s'));
  EXPECT_EQ(log, (std::vector<std::string>{"F1 start@1", "F10@4", "F1 got 113", "F1 start@5",
                                           "F1 got 114"}));
  EXPECT_EQ(seen, (std::vector<HotKeyState>{HotKeyState::Held, HotKeyState::Held}));
  EXPECT_EQ(HotKeyStateOf(HotKey::F1), HotKeyState::On);
}

// Keys that arrive together (typed ahead, or one burst from the terminal)
// reach the trap before the next step boundary: every press of a key that
// is on runs its handler, in the order pressed; only presses while its own
// handler runs count as one.
TEST_F(KeyboardTest, EveryPressOfAKeyThatIsOnRunsItsHandler) {
  terminal.Type(ExtendedKey(scan::F3));
  terminal.Type(ExtendedKey(scan::F4));
  terminal.Type(ExtendedKey(86));  // Shift+F3
  terminal.Type(ExtendedKey(scan::F4));
  terminal.Type(CharKey('a'));
  EXPECT_EQ(PollKey(), CharKey('a'));
  EXPECT_EQ(log, (std::vector<std::string>{"F3@0", "F4@0", "F3@0", "F4@0"}));
}

TEST_F(KeyboardTest, PressesOfAKeySwitchedOffBeforeTheyRanAreAllForgotten) {
  terminal.Type(ExtendedKey(scan::F3));
  terminal.Type(ExtendedKey(scan::F3));
  EXPECT_EQ(ReadKey(), Key());  // both taken by the trap, and both run
  EXPECT_EQ(log, (std::vector<std::string>{"F3@0", "F3@0"}));
  log.clear();
  SetHotKeyHandler(HotKey::F1, [] { SwitchOptionKeys(false); });
  terminal.Type(ExtendedKey(scan::F1));
  terminal.Type(ExtendedKey(scan::F3));
  terminal.Type(ExtendedKey(scan::F3));
  terminal.Type(CharKey('b'));
  EXPECT_EQ(PollKey(), CharKey('b'));
  SwitchOptionKeys(true);
  terminal.Type(CharKey('c'));
  EXPECT_EQ(PollKey(), CharKey('c'));
  EXPECT_TRUE(log.empty());
}

TEST_F(KeyboardTest, ReadKeyDoesNotWaitAndFlushEmptiesTheBuffer) {
  EXPECT_EQ(ReadKey(), Key());  // nothing typed: no wait, no failure
  terminal.TypeText("abc");
  EXPECT_EQ(ReadKey(), CharKey('a'));
  // Drops the 'b' and 'c' that are still waiting, so the next read finds nothing.
  FlushKeys();
  EXPECT_EQ(ReadKey(), Key());
  EXPECT_EQ(clock.Ticks(), 0);
}

TEST_F(KeyboardTest, PollingWithTheScriptUsedUpFailsAtOnce) {
  // With no key left to come, a wait could never end; the exception turns that into a failed test
  // instead of a hang.
  EXPECT_THROW(PollKey(), ScriptExhausted);
  EXPECT_THROW(WaitKey(), ScriptExhausted);
}

TEST_F(KeyboardTest, PollLetsTheClockRunOnToTheKeysTick) {
  terminal.Type(CharKey('k'), 40);
  EXPECT_EQ(PollKey(), CharKey('k'));
  EXPECT_EQ(clock.Ticks(), 40);
}

// Nothing timed is pending while a key is awaited: the program sleeps on
// the terminal until the key comes, and never wakes up before it.
TEST_F(KeyboardTest, EveryWaitForAKeySleepsUntilTheKeyComes) {
  TempDrive drive;
  drive.Write("TEXT.TXT", "one\r\ntwo\r\n");
  const ColourScheme scheme{7, 49, 48, 31};
  // Each case pairs a wait with a key that ends it: Enter for the menu, the list and the editor,
  // Esc for the viewer. The calls are wrapped so that one loop can check them all.
  const struct {
    const char* what;
    Key key;
    std::function<void()> wait;
  } cases[] = {
      {"PollKey", CharKey('k'), [] { PollKey(); }},
      {"WaitKey", CharKey('k'), [] { WaitKey(); }},
      {"BarMenu", CharKey(13),
       [] {
         int choice = 1;
         SetCursor(25, 1);
         BarMenu({"", "ONE", "TWO"}, choice, 48);
       }},
      {"PickList", CharKey(13),
       [&scheme] {
         int choice = 1, bottom = 0;
         std::string exitKey;
         SetCursor(5, 5);
         PickList({"", "A:", "B:"}, choice, 2, bottom, exitKey, scheme);
       }},
      {"FieldEditor", CharKey(13),
       [] {
         std::string text = "NAME";
         int exitCode = 0;
         SetCursor(10, 20);
         FieldEditor(text, 20, 40, exitCode);
       }},
      {"FileViewer", CharKey(27),
       [] {
         std::string name = "TEXT.TXT";
         SetCursor(4, 4);
         FileViewer(name, 40, 10, 111);
       }},
  };
  for (const auto& c : cases) {
    // Starts the clock at 0 again; without it the second case would not end at tick 300.
    SetUp();
    // Taken after SetUp, so only wake-ups during the wait itself can make the comparison fail.
    const int wakeUps = terminal.EmptyWakeUps();
    terminal.Type(c.key, 300);
    c.wait();
    EXPECT_EQ(terminal.EmptyWakeUps(), wakeUps) << c.what;
    EXPECT_EQ(clock.Ticks(), 300) << c.what;
    EXPECT_TRUE(terminal.ScriptEmpty()) << c.what;
  }
}

TEST_F(KeyboardTest, HotKeysPressedWhileAKeyIsAwaitedRunWhenTheyCome) {
  terminal.Type(ExtendedKey(scan::F3), 100);
  terminal.Type(ExtendedKey(scan::F10), 250);
  terminal.Type(CharKey('k'), 400);
  EXPECT_EQ(PollKey(), CharKey('k'));
  EXPECT_EQ(log, (std::vector<std::string>{"F3@100", "F10@250"}));
  EXPECT_EQ(terminal.EmptyWakeUps(), 0);
}

TEST_F(KeyboardTest, StepBoundaryServesHotKeysOncePerTick) {
  terminal.Type(ExtendedKey(scan::F3), 2);
  for (int i = 0; i < 3; ++i) StepBoundary();  // tick 0: nothing due
  EXPECT_TRUE(log.empty());
  // Moves the time without any wait, so the key due at tick 2 can be served only by the steps that
  // follow.
  clock.Set(2);
  // The clock is read every kStepsPerLook steps: within that many the new
  // tick is seen, and the key served once.
  for (int i = 0; i < kStepsPerLook; ++i) StepBoundary();
  EXPECT_EQ(log, (std::vector<std::string>{"F3@2"}));
}

}  // namespace
}  // namespace vx::test
