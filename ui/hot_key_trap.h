// The hot-key trap: F1, F3, F4, F5 and F10, recognised with or without
// Shift, Ctrl or Alt. A key is on (every press runs its handler at the
// next step boundary), held (a press is remembered and runs once the key is
// on again; several count as one) or off (a press is an ordinary extended
// key in the buffer).
#pragma once

#include <functional>

namespace vx {

enum class HotKey { F1, F3, F4, F5, F10 };
enum class HotKeyState { On, Held, Off };

inline constexpr int kHotKeyCount = 5;

void SetHotKeyHandler(HotKey key, std::function<void()> handler);
// Switching a key on that is on, or off that is off, changes nothing.
// Switching a key off forgets the presses remembered for it.
void SwitchHotKey(HotKey key, bool on);
void SwitchOptionKeys(bool on);  // F3, F4 and F5 together
HotKeyState HotKeyStateOf(HotKey key);

// Which hot key a scan code is, if any (F1 59, Shift+F1 84, Ctrl+F1 94,
// Alt+F1 104, likewise for F3, F4, F5, F10).
bool HotKeyOfScan(int scan, HotKey& key);

// A press arrived: true when the trap took it (key on or held).
bool TrapHotKeyPress(HotKey key);

// Runs the handlers of pressed keys that are on, each with its own key
// held, until none is pending. Cheap when nothing is pending.
void RunPendingHotKeys();
bool HotKeyPending();

// Clears handlers, presses and states (all on); for a fresh start.
void ResetHotKeys();

}  // namespace vx
