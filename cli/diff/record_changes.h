// What changed in one slot of the user file between two copies of it:
// record n of the older copy against record n of the newer. A slot holds
// the same user when the names are the same 31 bytes; then every other
// interpreted field of the field table is compared, each once, by what it
// means on the board:
//   - a number by its stored value (the margin as stored, where the form
//     shows at most 72);
//   - a yes/no setting by whether it is set;
//   - the subscription date and the password by their stored bytes;
//   - any other text by its export text (the last call's all 14
//     characters, the graphics mode and protocol as the board reads them).
// Bytes the program does not interpret are not compared.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "userfile/user_fields.h"
#include "userfile/user_record.h"

namespace vx::cli {

// What became of a slot.
enum class SlotChange {
  Same,      // nothing the program interprets differs
  Changed,   // the same user, some fields differ
  Replaced,  // another user: the names differ
};

// The fields that differ in a Changed slot, in the field table's order
// (never the name: a different name is a Replaced slot).
struct ChangedFields {
  std::array<UserField, kUserFieldCount> fields{};
  std::size_t count = 0;
};

// Compares record n of the two copies; for Changed, `changed` gets the
// fields that differ.
SlotChange CompareSlot(const UserRecord& before, const UserRecord& after, ChangedFields& changed);

// Whether a field can go back (the three counts and the last call), and
// whether it did from `before` to `after`: a count that is lower, a last
// call on an earlier day, or on the same day at an earlier time as
// stored. A last call that is no date on either side never went back.
bool CanGoBack(UserField field);
bool WentBack(UserField field, const UserRecord& before, const UserRecord& after);

// The day of the last call's first 8 characters (MM-DD-YY) as YYYYMMDD;
// nothing when they name no real day.
std::optional<int> LastCallDay(const UserRecord& record);

}  // namespace vx::cli
