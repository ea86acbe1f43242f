// A framed list of short entries that opens with its top left corner at
// the cursor, with a highlight bar, a scroll bar when the list is longer
// than the room down to BoxBottom, and choice by cursor keys or by first
// character. Modal: returns on Enter or Esc, restoring what it covered.
#pragma once

#include <string>
#include <vector>

#include "ui/colour_scheme.h"

namespace vx {

// items: indexed from 1 (index 0 is not an entry); the count is the index
// of the last non-empty item. choice: in, the entry highlighted first (0 or
// beyond the last means 1); out, the entry highlighted at the end, also
// after Esc. maxLen: the longest entry's length. boxBottom: the lowest row
// for the bottom frame (0: the screen's last row minus one; larger values
// are lowered to it), written back adjusted. exitKey: out, the key that
// ended the choice (code 13 or 27). The text cursor is visible on return.
void PickList(const std::vector<std::string>& items, int& choice, int maxLen, int& boxBottom,
              std::string& exitKey, const ColourScheme& scheme);

}  // namespace vx
