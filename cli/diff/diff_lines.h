// The lines the diff command writes for a slot that differs, for people
// (a table, one line a change, and a summary at the end) or for programs
// (JSON Lines, one object a change). Text of the records is written as
// vx's screen shows it in the table (every byte as its glyph, so no byte
// of data acts on a terminal) and as escaped UTF-8 in JSON. A password's
// text is never written, in any form: only that it changed.
#pragma once

#include <cstdint>
#include <string>

#include "cli/diff/record_changes.h"
#include "userfile/output_buffer.h"
#include "userfile/user_record.h"

namespace vx::cli {

enum class DiffForm { Table, Json };

// What became of a slot that differs.
enum class SlotDifference { Added, Removed, Replaced, Changed };

// One slot that differs: its record number, the record of the older copy
// (none for Added) and of the newer (none for Removed), and for Changed
// the fields that differ.
struct SlotDiff {
  std::int64_t record = 0;
  SlotDifference difference = SlotDifference::Changed;
  const UserRecord* before = nullptr;
  const UserRecord* after = nullptr;
  const ChangedFields* fields = nullptr;
};

// The counts of the summary.
struct DiffTally {
  std::int64_t changedRecords = 0;
  std::int64_t changedFields = 0;
  std::int64_t added = 0;
  std::int64_t removed = 0;
  std::int64_t replaced = 0;

  void Count(const SlotDiff& slot);
  bool Any() const { return changedRecords + added + removed + replaced > 0; }
};

// Appends the slot's lines, "\n" ended: one for an added, removed or
// replaced slot, one per field that differs for a changed one.
//
// Table: the record number right-aligned in 7 columns, two blanks, the
// name (of the newer copy; of the older for a removed slot) in 31
// columns, two blanks, then "added", "removed", "replaced, was \"NAME\"",
// or "FIELD: OLD -> NEW" with ", went back" after a count that went down
// and a last call that moved back, and "Password: changed".
//
// JSON: members Record, UserName, Change ("added", "removed", "replaced",
// "changed"), and for a replaced slot Old and New, the two names; for a
// changed field Field (its name in the field table), Old and New as
// decoded (numbers as numbers, yes/no settings as true or false, texts as
// strings, the two dates as ISO 8601 days or null with OldText and NewText
// the text as stored beside them), and WentBack for the three counts and
// the last call. A password's change has no Old and New.
void AppendSlotDiff(OutputBuffer& out, DiffForm form, const SlotDiff& slot);

// The table's last line, "\n" ended: "summary: 2 records changed (3
// fields), 1 added, 0 removed, 0 replaced".
std::string DiffSummary(const DiffTally& tally);

}  // namespace vx::cli
