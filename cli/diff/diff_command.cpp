#include "cli/diff/diff_command.h"

#include <cstdint>
#include <span>
#include <string>

#include "cli/diff/diff_lines.h"
#include "cli/diff/record_changes.h"
#include "cli/output_file.h"
#include "cli/user_source.h"

namespace vx::cli {

namespace {

// One of the two files as the walk reads it: the record at the walk's
// slot, fetched a run at a time.
class Side {
 public:
  explicit Side(UserSource& source) : source_(source), runs_(source) {}

  // The record of the current slot; null when the file has no more, or
  // could not be read (ReadFailure then says why).
  const UserRecord* Current() {
    if (!done_ && at_ == run_.size()) {
      run_ = runs_.Next();
      at_ = 0;
      done_ = run_.empty();
    }
    return done_ ? nullptr : &run_[at_];
  }
  void Advance() { ++at_; }
  const Failure& ReadFailure() const { return runs_.ReadFailure(); }
  const UserSource& Source() const { return source_; }

 private:
  UserSource& source_;
  RecordRuns runs_;
  std::span<const UserRecord> run_;
  std::size_t at_ = 0;
  bool done_ = false;
};

// What stopped the walk: nothing, a file that could not be read, or the
// output.
struct WalkEnd {
  const Side* unread = nullptr;
  bool outputFailed = false;
};

WalkEnd WalkSlots(Side& older, Side& newer, OutputFile& out, DiffForm form, DiffTally& tally) {
  ChangedFields fields;
  for (std::int64_t n = 1;; ++n) {
    const UserRecord* before = older.Current();
    const UserRecord* after = newer.Current();
    if (!before && older.ReadFailure()) return {&older};
    if (!after && newer.ReadFailure()) return {&newer};
    if (!before && !after) return {};
    SlotDiff slot{n, SlotDifference::Changed, before, after, &fields};
    bool differs = true;
    if (!before) {
      slot.difference = SlotDifference::Added;
    } else if (!after) {
      slot.difference = SlotDifference::Removed;
    } else {
      const SlotChange change = CompareSlot(*before, *after, fields);
      differs = change != SlotChange::Same;
      if (change == SlotChange::Replaced) slot.difference = SlotDifference::Replaced;
    }
    if (differs) {
      tally.Count(slot);
      AppendSlotDiff(out.Pending(), form, slot);
      if (!out.FlushWhenFull()) return {nullptr, true};
    }
    if (before) older.Advance();
    if (after) newer.Advance();
  }
}

}  // namespace

int RunDiff(const CommandOptions& options) {
  UserSource older, newer;
  if (const SourceFailure opened = OpenUserSource(options.olderFile, older); opened.failure) {
    ReportFailure(ShownSourceName(opened.name, opened.dosName), opened.failure);
    return kExitFileError;
  }
  if (const SourceFailure opened = OpenUserSource(options.newerFile, newer); opened.failure) {
    CloseUserSource(older);
    ReportFailure(ShownSourceName(opened.name, opened.dosName), opened.failure);
    return kExitFileError;
  }

  OutputFile out;
  // The output may replace neither file.
  if (const Failure outputFailure =
          out.Open(options.outputFile, {older.device, older.inode}, {newer.device, newer.inode})) {
    CloseUserSource(older);
    CloseUserSource(newer);
    ReportFailure(ShownOutputName(options.outputFile), outputFailure);
    return kExitFileError;
  }

  const DiffForm form = options.json ? DiffForm::Json : DiffForm::Table;
  DiffTally tally;
  Side olderSide(older), newerSide(newer);
  const WalkEnd end = WalkSlots(olderSide, newerSide, out, form, tally);
  CloseUserSource(older);
  CloseUserSource(newer);
  if (end.unread) {
    // The differences before the record that could not be read stay, as
    // the export keeps its lines.
    out.Abandon();
    const UserSource& source = end.unread->Source();
    ReportFailure(ShownSourceName(source.name, source.dosName), end.unread->ReadFailure());
    return kExitFileError;
  }
  if (form == DiffForm::Table && tally.Any() && !end.outputFailed)
    out.Pending().Append(DiffSummary(tally));
  if (const Failure failure = out.Error() ? out.Error() : out.Finish()) {
    out.Discard();
    ReportFailure(ShownOutputName(options.outputFile), failure);
    return kExitFileError;
  }
  return tally.Any() ? kExitDifferent : kExitOk;
}

}  // namespace vx::cli
