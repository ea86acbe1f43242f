// The user detail form: a fixed 19-line frame of labelled boxes shown in a
// message box of width 66 from row 2, filled with one record's values.
#pragma once

#include <cstdint>
#include <string>

#include "userfile/user_record.h"

namespace vx {

// The form's text: 19 lines of 64 characters, each followed by 3 blanks.
std::string UserDetailFormText();

// Sets result to "OK", then prints every value box but the name, in the
// current teletype colours. Reads no key; returns at once.
void ShowUserDetail(const UserRecord& record, std::int64_t recordNumber, std::string& result);

}  // namespace vx
