// One line of text edited in a fixed field of the cursor's row, with
// insert and overwrite. It returns on Enter and Esc, on any key it does
// not handle, and whenever the cursor would leave the field; callers call
// it again in a loop until the exit code is 13 or 27, and each call picks
// up the text and the cursor column where the last one left them.
#pragma once

#include <string>

namespace vx {

// text: in, the contents; out, the edited contents without trailing blanks.
// leftCol..rightCol: the field on the cursor row. exitCode: out, the last
// key's code: a character's code, or minus the scan code of an extended key
// (-75 for Left). The field is written in the current teletype colours.
void FieldEditor(std::string& text, int leftCol, int rightCol, int& exitCode);

}  // namespace vx
