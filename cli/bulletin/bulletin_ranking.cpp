#include "cli/bulletin/bulletin_ranking.h"

#include <algorithm>

#include "cli/text_encoding.h"
#include "userfile/user_fields.h"
#include "userfile/user_search.h"

namespace vx::cli {

void Ranking::Offer(const UserRecord& record, std::int64_t number, RankValue value) {
  // After the last user of the same order or higher: equal values keep
  // the order in which they came, the file's.
  const auto at = std::upper_bound(
      users_.begin(), users_.end(), value.order,
      [](std::int64_t order, const RankedUser& user) { return order > user.order; });
  if (static_cast<std::size_t>(at - users_.begin()) >= capacity_) return;
  users_.insert(at, RankedUser{std::string(UserName(record)), std::string(CityState(record)),
                               value.value, value.order, number});
  if (users_.size() > capacity_) users_.pop_back();
}

RankValue SectionValue(BulletinSection section, const UserRecord& record) {
  switch (section) {
    case BulletinSection::Callers:
    case BulletinSection::Uploaders:
    case BulletinSection::Downloaders: {
      const int count = FieldEntry(SectionInfo(section).field).number(record);
      return count > 0 ? RankValue{count, count} : RankValue{};
    }
    case BulletinSection::Newest: {
      const int day = PackedDateDay(SubscriptionDate(record)).value_or(0);
      return {day, day};
    }
    case BulletinSection::Last: {
      // The last call's date is its first 8 characters, as the listings
      // show it; the time follows.
      const std::string_view call = LastCall(record);
      const int day = ParseCallDate(call.substr(0, kPackedDateLength)).value_or(0);
      if (day == 0) return {};
      return {std::int64_t{day} * (24 * 60) + ParseCallTime(call).value_or(0), day};
    }
  }
  return {};
}

void ExcludedNames::Add(std::string_view typed) {
  std::string name = SearchName(typed);
  if (!name.empty()) names_.push_back(std::move(name));
}

void ExcludedNames::AddLines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Add(ArgumentToCp437(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

bool ExcludedNames::Excludes(const UserRecord& record) const {
  return std::any_of(names_.begin(), names_.end(),
                     [&](const std::string& name) { return MatchesSearchName(record, name); });
}

BulletinRankings::BulletinRankings(const RecordFilter& filter, const ExcludedNames& excluded,
                                   const std::array<int, 5>& ranks)
    : filter_(filter), excluded_(excluded) {
  for (std::size_t i = 0; i < rankings_.size(); ++i) rankings_[i] = Ranking(ranks[i]);
}

void BulletinRankings::Add(std::int64_t number, const UserRecord& record) {
  if (!PassesFilter(filter_, record) || !(filter_.all || IsListable(record))) return;
  if (excluded_.Excludes(record)) return;
  for (const BulletinSectionInfo& info : BulletinSections()) {
    const RankValue value = SectionValue(info.section, record);
    if (value.order > 0)
      rankings_[static_cast<std::size_t>(info.section)].Offer(record, number, value);
  }
}

}  // namespace vx::cli
