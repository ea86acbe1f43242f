#include "ui/keyboard.h"

#include <deque>

#include "platform/platform.h"
#include "ui/hot_key_trap.h"
#include "ui/screen.h"

namespace vx {

namespace {

// The keyboard buffer. A PC's holds 15 keys; this one holds more, and
// drops new keys beyond that as a full buffer does.
constexpr std::size_t kBufferLimit = 256;
std::deque<Key> gBuffer;

// Takes one key from the terminal into the trap or the buffer.
void Accept(const Key& key) {
  HotKey hot;
  if (IsExtended(key) && HotKeyOfScan(ScanOf(key), hot) && TrapHotKeyPress(hot)) return;
  if (gBuffer.size() < kBufferLimit) gBuffer.push_back(key);
}

Key Pop() {
  Key key = gBuffer.front();
  gBuffer.pop_front();
  return key;
}

}  // namespace

void PresentScreen() {
  Platform& p = CurrentPlatform();
  if (!p.terminal || !ScreenDirty()) return;
  p.terminal->Present(Screen());
  MarkPresented();
}

bool PumpInput(long long deadline) {
  Platform& p = CurrentPlatform();
  if (!p.terminal || !p.clock) return false;
  bool any = false;
  // Drain what is already there, then wait once if nothing came.
  for (;;) {
    std::optional<Key> key = p.terminal->ReadInput(*p.clock, p.clock->Ticks());
    if (!key) break;
    Accept(*key);
    any = true;
  }
  if (!any && deadline > p.clock->Ticks()) {
    PresentScreen();
    if (std::optional<Key> key = p.terminal->ReadInput(*p.clock, deadline)) {
      Accept(*key);
      any = true;
    }
  }
  return any;
}

Key ReadKey() {
  Platform& p = CurrentPlatform();
  PumpInput(p.clock ? p.clock->Ticks() : 0);
  RunPendingHotKeys();
  PresentScreen();
  if (gBuffer.empty()) return Key();
  return Pop();
}

Key PollKey() {
  Platform& p = CurrentPlatform();
  for (;;) {
    Key key = ReadKey();
    if (!key.empty()) return key;
    // Sleep on the terminal until a key or the next tick, whichever first.
    PumpInput(p.clock->Ticks() + 1);
    RunPendingHotKeys();
  }
}

Key WaitKey() {
  Platform& p = CurrentPlatform();
  // One step: hot keys pressed meanwhile are only taken out of the stream
  // here and run after the answering key.
  while (gBuffer.empty()) {
    PumpInput(p.clock->Ticks());
    if (!gBuffer.empty()) break;
    PresentScreen();
    PumpInput(p.clock->Ticks() + 1);
  }
  Key key = Pop();
  RunPendingHotKeys();
  return key;
}

void FlushKeys() {
  Platform& p = CurrentPlatform();
  PumpInput(p.clock ? p.clock->Ticks() : 0);
  RunPendingHotKeys();
  gBuffer.clear();
}

int KeysBuffered() { return static_cast<int>(gBuffer.size()); }

void ResetKeyboard() { gBuffer.clear(); }

}  // namespace vx
