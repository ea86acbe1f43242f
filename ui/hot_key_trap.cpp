#include "ui/hot_key_trap.h"

#include <algorithm>
#include <array>
#include <deque>

namespace vx {

namespace {

struct Trap {
  std::function<void()> handler;
  HotKeyState state = HotKeyState::On;
  bool running = false;  // its handler is running: the key stays held
};

std::array<Trap, kHotKeyCount> gTraps;
std::deque<HotKey> gPressOrder;  // one entry per waiting press, in the order pressed

Trap& TrapOf(HotKey key) { return gTraps[static_cast<int>(key)]; }

}  // namespace

void SetHotKeyHandler(HotKey key, std::function<void()> handler) {
  TrapOf(key).handler = std::move(handler);
}

void SwitchHotKey(HotKey key, bool on) {
  Trap& trap = TrapOf(key);
  if (on) {
    if (trap.state == HotKeyState::Off)
      trap.state = trap.running ? HotKeyState::Held : HotKeyState::On;
  } else {
    trap.state = HotKeyState::Off;
    std::erase(gPressOrder, key);
  }
}

void SwitchOptionKeys(bool on) {
  SwitchHotKey(HotKey::F3, on);
  SwitchHotKey(HotKey::F4, on);
  SwitchHotKey(HotKey::F5, on);
}

HotKeyState HotKeyStateOf(HotKey key) { return TrapOf(key).state; }

bool HotKeyOfScan(int scan, HotKey& key) {
  // Plain, Shift, Ctrl and Alt scan codes of F1..F10 start at 59, 84, 94, 104.
  int fn = 0;
  if (scan >= 59 && scan <= 68)
    fn = scan - 58;
  else if (scan >= 84 && scan <= 113)
    fn = (scan - 84) % 10 + 1;
  switch (fn) {
    case 1:
      key = HotKey::F1;
      return true;
    case 3:
      key = HotKey::F3;
      return true;
    case 4:
      key = HotKey::F4;
      return true;
    case 5:
      key = HotKey::F5;
      return true;
    case 10:
      key = HotKey::F10;
      return true;
    default:
      return false;
  }
}

bool TrapHotKeyPress(HotKey key) {
  Trap& trap = TrapOf(key);
  if (trap.state == HotKeyState::Off) return false;
  // Every press of a key that is on runs its handler, however many come
  // before the next step boundary (a burst of input, keys typed ahead).
  // While its handler runs the key is held, and its presses count as one.
  if (trap.state == HotKeyState::Held && std::ranges::find(gPressOrder, key) != gPressOrder.end())
    return true;
  gPressOrder.push_back(key);
  return true;
}

bool HotKeyPending() {
  return std::ranges::any_of(gPressOrder,
                             [](HotKey k) { return TrapOf(k).state == HotKeyState::On; });
}

void RunPendingHotKeys() {
  for (;;) {
    // The first press of a key that is on; held keys keep their press.
    // (Switching a key off has already forgotten its presses.)
    auto it = std::find_if(gPressOrder.begin(), gPressOrder.end(),
                           [](HotKey k) { return TrapOf(k).state == HotKeyState::On; });
    if (it == gPressOrder.end()) return;
    const HotKey key = *it;
    gPressOrder.erase(it);
    Trap& trap = TrapOf(key);
    trap.state = HotKeyState::Held;
    trap.running = true;
    if (trap.handler) trap.handler();
    trap.running = false;
    // The key is on again; a press remembered meanwhile runs next round.
    trap.state = HotKeyState::On;
  }
}

void ResetHotKeys() {
  gTraps = {};
  gPressOrder.clear();
}

}  // namespace vx
