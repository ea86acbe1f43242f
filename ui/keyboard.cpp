#include "ui/keyboard.h"

#include <deque>

#include "platform/file_services.h"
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

void BeforeWaiting() {
  PresentScreen();
  DropRecordBlocks();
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
    BeforeWaiting();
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

// Nothing timed happens while the program waits for a key (hot keys come
// with the input, and their handlers have run before it sleeps), so the
// wait has no deadline: it sleeps on the terminal until input comes.
Key PollKey() {
  for (;;) {
    Key key = ReadKey();
    if (!key.empty()) return key;
    PumpInput(kNoDeadline);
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
    PumpInput(kNoDeadline);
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
