// From what ncurses returned to a PC key. A pure function, so that the
// decoding is tested with tables and no terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/key.h"

namespace vx {

struct NcursesInput {
  bool isKeyCode = false;   // wget_wch returned KEY_CODE_YES
  std::uint32_t value = 0;  // the key code, or the character's code point
};

// Codes that are not fixed ncurses constants (those key_defined reports,
// or that we registered with define_key at start-up), with their PC key.
using DynamicKeyTable = std::unordered_map<int, Key>;

// The PC key for what wget_wch returned, or nothing for a key the PC has
// no code for (and for a typed character that CP437 cannot hold).
std::optional<Key> MapNcursesInput(const NcursesInput& input, const DynamicKeyTable& dynamicKeys);

// A byte sequence that some terminal sends for a key, and the PC scan code
// it stands for.
struct KeySequence {
  std::string bytes;
  int scanCode;
};

// A terminfo key capability (by name) and the PC scan code it stands for.
struct KeyCapability {
  const char* name;
  int scanCode;
};

// The sequences taught to ncurses on top of terminfo, so that modified
// F-keys, Home/End and Ctrl+arrows decode alike whatever TERM says:
// xterm (with and without the CSI 1 prefix), rxvt and the linux console.
const std::vector<KeySequence>& ExtraKeySequences();

// Terminfo capabilities whose strings, where the terminal has them, are
// taught the same way (Ctrl and Shift arrows and the like).
const std::vector<KeyCapability>& ExtraKeyCapabilities();

}  // namespace vx
