// A one-row light-bar menu on the cursor row. Entries are written as a
// blank, the text and a blank, side by side; an entry that would reach
// column 80 starts a new page at column 1, and only the page holding the
// highlight is shown. Cursor keys move the highlight, a character picks
// the next entry starting with it, Enter chooses, Esc gives 0. The row is
// restored on return; the text cursor is left hidden.
#pragma once

#include <string>
#include <vector>

namespace vx {

// Items are indexed from 1 (index 0 is not an entry); the entry count is
// the index of the last non-empty item. Colour is the attribute of the
// entries not highlighted; the highlight swaps its background into the
// foreground. Entries longer than 77 characters are cut at column 80; a
// list with no non-empty entry returns 0 at once.
void BarMenu(const std::vector<std::string>& items, int& choice, int colour);

}  // namespace vx
