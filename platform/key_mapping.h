// From what ncurses returned to a PC key. A pure function, so that the
// decoding is tested with tables and no terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/key.h"

namespace vx {

struct NcursesInput {
  bool isKeyCode = false;  // wget_wch returned KEY_CODE_YES
  std::uint32_t value = 0; // the key code, or the character's code point
};

// Codes that are not fixed ncurses constants (those key_defined reports,
// or that we registered with define_key at start-up), with their PC key.
using DynamicKeyTable = std::unordered_map<int, Key>;

std::optional<Key> MapNcursesInput(const NcursesInput& input, const DynamicKeyTable& dynamicKeys);

}  // namespace vx
