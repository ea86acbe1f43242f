#include "listings/user_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "listings/list_line.h"
#include "listings/name_order.h"
#include "listings/output_options.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "temp_drive.h"
#include "userfile/user_file_reader.h"

namespace vx::test {
namespace {

// The fill goes in first because SetUserName replaces only the 31 name bytes; a nonzero fill then
// marks bytes 31 to 127 for tests that check they stay untouched.
UserRecord Named(const std::string& name, std::uint8_t fill = 0) {
  UserRecord record;
  record.bytes.fill(fill);
  SetUserName(record, name);
  return record;
}

std::string Bytes(const std::vector<UserRecord>& records) {
  std::string out;
  for (const UserRecord& r : records)
    out.append(reinterpret_cast<const char*>(r.bytes.data()), 128);
  return out;
}

TEST(LastFirstName, LastWordFirstAfterTrimmingBlanks) {
  // Outer blanks go first, then the word after the last blank moves to the front and that one
  // blank is dropped: three blanks between MARY and JONES leave two at the end. A single word gets
  // no comma.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"JOHN Q ADAMS", "ADAMS, JOHN Q"},
      {"MARY   JONES", "JONES, MARY  "},
      {"  JOHN SMITH   ", "SMITH, JOHN"},
      {"CHER", "CHER"},
      {std::string(31, ' '), ""},
      {"NEWUSER" + std::string(24, ' '), "NEWUSER"},
      {"", ""},
      // Only code 32 is a blank: a trailing NUL stays with the last word.
      {std::string("ANN LEE\0", 8), std::string("LEE\0, ANN", 9)},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(LastFirstName(name), expected) << name;
}

TEST(LastFirstName, StoredBackCutTo31OrBlankFilled) {
  // 15 letters, a blank and 15 more characters. Turning the blank into a comma and a blank makes
  // 32, one too many for the field, so the final O is lost on storing.
  const std::string full = "ABCDEFGHIJKLMNO PQRSTUVWXYZ1234";  // 31 characters
  ASSERT_EQ(full.size(), 31u);
  ASSERT_EQ(LastFirstName(full).size(), 32u);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {full, "PQRSTUVWXYZ1234, ABCDEFGHIJKLMN"},
      {std::string(31, ' '), std::string(31, ' ')},
      {"JOHN SMITH", "SMITH, JOHN" + std::string(20, ' ')},
      {"NEWUSER", "NEWUSER" + std::string(24, ' ')},
  };
  for (const auto& [name, stored] : cases) {
    OutputOptions options;
    options.NameOrderOption = "ON";
    UserRecord record = Named(name, 0xAB);
    ApplyNameOrder(record, options);
    EXPECT_EQ(UserName(record), stored) << name;
    for (int i = 31; i < 128; ++i) ASSERT_EQ(record.bytes[i], 0xAB) << i;  // the rest untouched
  }
}

TEST(LastFirstName, AppliedOnlyWhenTheOptionIsExactlyOn) {
  for (const std::string option : {"OFF", "", "on"}) {
    OutputOptions options;
    options.NameOrderOption = option;
    UserRecord record = Named("JOHN SMITH");
    ApplyNameOrder(record, options);
    EXPECT_EQ(TrimTrailingBlanks(UserName(record)), "JOHN SMITH") << option;
  }
}

TEST(IndexSort, FillIndexCountsFromTheStartValue) {
  // An empty vector grows to hold the entries, but a longer one is not cut: with a count of 1, {9,
  // 8} becomes {0, 8}.
  std::vector<std::int32_t> index;
  FillIndex(index, 5, 3);
  EXPECT_EQ(index, (std::vector<std::int32_t>{5, 6, 7}));
  std::vector<std::int32_t> kept = {9, 8};
  FillIndex(kept, 0, 0);
  EXPECT_EQ(kept, (std::vector<std::int32_t>{9, 8}));
  FillIndex(kept, 0, 1);
  EXPECT_EQ(kept, (std::vector<std::int32_t>{0, 8}));
}

// The names in the order the sorted index visits them.
std::vector<std::string> SortedNames(const std::vector<std::string>& names, int direction) {
  // Index values are positions in the table, so reading the names through the sorted index gives
  // the order while the table stays put. The last two arguments of IndexSort are the offset and
  // width of the compared member, here the name.
  std::vector<UserRecord> table;
  for (const std::string& n : names) table.push_back(Named(n));
  std::vector<std::int32_t> index;
  FillIndex(index, 0, static_cast<std::int64_t>(table.size()));
  IndexSort(table, index, static_cast<std::int64_t>(table.size()), direction, 0, 31);
  std::vector<std::string> out;
  for (std::int32_t v : index) out.emplace_back(TrimTrailingBlanks(UserName(table[v])));
  return out;
}

TEST(IndexSort, ComparesTheNameAsUnsignedBytes) {
  // Byte codes decide: after the shared A come blank 32, comma 44, the digit 1 at 49 and A at 65.
  // Code 200 would be negative as a signed char and sort first, which this entry would reveal.
  const std::string high(1, static_cast<char>(200));  // above 127: after every letter
  const std::vector<std::string> names = {"SMITHERS, AL", "adams", high, "A1",  "ZORN",
                                          "SMITH, JOHN",  "AA",    "A,", "A B", "A"};
  EXPECT_EQ(SortedNames(names, 0),
            (std::vector<std::string>{"A", "A B", "A,", "A1", "AA", "SMITH, JOHN", "SMITHERS, AL",
                                      "ZORN", "adams", high}));
  EXPECT_EQ(SortedNames(names, 1),
            (std::vector<std::string>{high, "adams", "ZORN", "SMITHERS, AL", "SMITH, JOHN", "AA",
                                      "A1", "A,", "A B", "A"}));
  // Any direction other than 0 is descending.
  EXPECT_EQ(SortedNames(names, -3), SortedNames(names, 1));
}

TEST(IndexSort, EveryRecordOnceInOrderForAnyCount) {
  std::mt19937 random(7);
  for (int count : {0, 1, 2, 100, 128, 1000}) {
    std::vector<UserRecord> table;
    for (int i = 0; i < count; ++i) {
      // Few distinct names, so that many are equal; bytes after the name
      // differ and must not matter.
      std::string name(31, ' ');
      for (int k = 0; k < 3; ++k) name[k] = static_cast<char>("AaZ ,9\xC8"[random() % 7]);
      UserRecord record = Named(name, static_cast<std::uint8_t>(i));
      table.push_back(record);
    }
    const std::string before = Bytes(table);
    for (int direction : {0, 1}) {
      std::vector<std::int32_t> index;
      FillIndex(index, 0, count);
      IndexSort(table, index, count, direction, 0, 31);
      ASSERT_EQ(static_cast<int>(index.size()), count);
      std::vector<std::int32_t> seen = index;
      std::sort(seen.begin(), seen.end());
      for (int i = 0; i < count; ++i) ASSERT_EQ(seen[i], i) << count;  // each exactly once
      for (int p = 1; p < count; ++p) {
        const int order =
            std::memcmp(table[index[p - 1]].bytes.data(), table[index[p]].bytes.data(), 31);
        if (direction == 0)
          ASSERT_LE(order, 0) << count << " at " << p;
        else
          ASSERT_GE(order, 0) << count << " at " << p;
      }
    }
    EXPECT_EQ(Bytes(table), before);  // only the index moves
  }
}

// Against a plain stable sort of the index by the whole member: tables
// large enough to be sorted byte by byte, names that agree in their first
// 12 or 16 bytes and differ after, bytes above 127, members of other
// offsets and sizes, entries that do not start at 0, and a table large
// enough to be sorted in parts.
TEST(IndexSort, OrdersAsAStableSortOfTheWholeMemberWouldInBothDirections) {
  std::mt19937 random(11);
  // Three stems start with JOHN and a blank, so their records tie completely in the five-byte
  // member at offset 100, while the wider members still tell them apart.
  const std::vector<std::string> stems = {
      "JOHN ", "JOHN SMITHERSON", "JOHN SMITHERSONS", "ANN ", "\xC8", "a", ""};
  for (const auto& [count, offset, size] :
       std::vector<std::tuple<int, int, int>>{{5000, 0, 31},
                                              {3000, 62, 24},
                                              {2000, 100, 5},
                                              {40, 0, 31},
                                              {4000, 0, 128},
                                              {70000, 62, 24}}) {
    std::vector<UserRecord> table;
    for (int i = 0; i < count; ++i) {
      std::string name = stems[random() % stems.size()];
      for (int k = 0, n = static_cast<int>(random() % 4); k < n; ++k)
        name += "AB Z\xE1"[random() % 5];
      UserRecord record;
      // For the 128-byte member the 97 random bytes behind the name decide between equal names;
      // for the smaller members the bytes outside are noise that must not count.
      for (auto& byte : record.bytes) byte = static_cast<std::uint8_t>("AB "[random() % 3]);
      name.resize(31, ' ');
      // At offset 100 only 28 bytes are left, so copying all 31 would write past the record.
      std::memcpy(record.bytes.data() + offset, name.data(),
                  std::min<std::size_t>(31, static_cast<std::size_t>(128 - offset)));
      table.push_back(record);
    }
    for (int direction : {0, 1}) {
      std::vector<std::int32_t> index;
      FillIndex(index, 0, count);
      std::shuffle(index.begin(), index.end(), random);  // any entries, in any order
      // Copied after the shuffle, because a stable sort keeps tied entries in the order they had
      // on entry; that order, not the slot number, is what IndexSort has to reproduce.
      std::vector<std::int32_t> expected = index;
      std::stable_sort(expected.begin(), expected.end(), [&](std::int32_t a, std::int32_t b) {
        const int order =
            std::memcmp(table[a].bytes.data() + offset, table[b].bytes.data() + offset,
                        static_cast<std::size_t>(size));
        // Descending swaps the comparison instead of reversing the ascending result, so ties keep
        // their entry order in both directions.
        return direction == 0 ? order < 0 : order > 0;
      });
      IndexSort(table, index, count, direction, offset, size);
      EXPECT_EQ(index, expected) << count << " " << offset << " " << size << " " << direction;
    }
  }
}

// The order a stable sort of the whole 31-byte names gives.
std::vector<std::uint32_t> StableNameOrder(const std::vector<UserRecord>& table, int direction) {
  // Slots start in ascending order, so equal names stay in slot order in both directions.
  std::vector<std::uint32_t> order(table.size());
  for (std::uint32_t slot = 0; slot < table.size(); ++slot) order[slot] = slot;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = std::memcmp(table[a].bytes.data(), table[b].bytes.data(), UserNameWidth);
    return direction == 0 ? c < 0 : c > 0;
  });
  return order;
}

TEST(SortUsersByName, OrdersAsAStableSortOfTheNamesInBothDirections) {
  // Runs of one name longer and shorter than those sorted by comparison,
  // names that agree in long prefixes, bytes above 127; and names of
  // random length from a small alphabet, which tie often and at every
  // depth.
  std::vector<UserRecord> patterned;
  for (int i = 0; i < 3000; ++i) {
    std::string name = i % 3 == 0   ? "SAME NAME"
                       : i % 3 == 1 ? "OTHER " + std::to_string(i % 7)
                                    : std::string(20, 'P') + static_cast<char>(0x7A + i % 9) +
                                          static_cast<char>('A' + i % 4);
    patterned.push_back(Named(name, static_cast<std::uint8_t>(i)));
  }
  std::mt19937 random(7);
  const std::string alphabet = "AB \xff";
  std::vector<UserRecord> tying;
  for (int i = 0; i < 5000; ++i) {
    std::string name(random() % 32, ' ');
    for (char& ch : name) ch = alphabet[random() % alphabet.size()];
    tying.push_back(Named(name));
  }
  // Tables large enough to be sorted in parts on a machine of several
  // cores: names that all agree in their first 14 bytes (the first
  // distribution comes after the key's twelve), and names of any first
  // byte, one in three the same.
  std::vector<UserRecord> sharing, spread;
  for (int i = 0; i < 70000; ++i) {
    std::string tail(random() % 6, ' ');
    for (char& ch : tail) ch = alphabet[random() % alphabet.size()];
    sharing.push_back(Named("SYSOP OF BOARD" + tail));
    std::string name = i % 3 == 0 ? "SAME NAME" : std::string(1 + random() % 20, ' ');
    if (i % 3 != 0)
      for (char& ch : name) ch = static_cast<char>(random() % 256);
    spread.push_back(Named(name));
  }
  for (const std::vector<UserRecord>* table : {&patterned, &tying, &sharing, &spread}) {
    LoadedUsers listed(true);
    for (std::uint32_t slot = 0; slot < table->size(); ++slot)
      listed.Add((*table)[slot], slot % 5 != 0);
    for (int direction : {0, 1}) {
      const std::vector<std::uint32_t> expected = StableNameOrder(*table, direction);
      const SortedUsers sorted = SortUsersByName(listed, direction);
      ASSERT_EQ(sorted.size(), table->size());
      for (std::size_t p = 0; p < table->size(); ++p) {
        const ListedUser& user = sorted[p];
        ASSERT_EQ(user.slot, expected[p]) << p << " " << direction;
        EXPECT_EQ(user.shown != 0, user.slot % 5 != 0) << p;
      }
    }
  }
}

TEST(SortUsersByName, AListedUserHoldsWhatTheListingsShow) {
  UserRecord record = Named("JOHN Q ADAMS", 9);
  // Each byte behind the name holds its own offset, so a field copied from the wrong place gives
  // wrong values.
  for (std::size_t i = 31; i < 128; ++i) record.bytes[i] = static_cast<std::uint8_t>(i);
  const ListedUser user = ListedUserOf(record, 41, true);
  EXPECT_EQ(user.slot, 41u);
  EXPECT_EQ(user.shown, 1);
  ShownRecord records;
  // A user with more in every field first: nothing of it may stay behind.
  UserRecord longer = Named(std::string(31, 'W'), 0xEE);
  records.Of(ListedUserOf(longer, 1, true));
  const UserRecord& shown = records.Of(user);
  EXPECT_EQ(UserName(shown), UserName(record));
  EXPECT_EQ(CityState(shown), CityState(record));
  EXPECT_EQ(SecurityLevel(shown), SecurityLevel(record));
  // The comparison covers the first 8 of the field's 14 bytes, the part a ListedUser carries over.
  EXPECT_EQ(LastCall(shown).substr(0, 8), LastCall(record).substr(0, 8));
  EXPECT_EQ(ListLineText(shown, ListOrder::Sorted), ListLineText(record, ListOrder::Sorted));
  EXPECT_EQ(ListLineText(shown, ListOrder::Natural), ListLineText(record, ListOrder::Natural));
  const auto inField = [](std::size_t i, std::size_t offset, std::size_t width) {
    return i >= offset && i < offset + width;
  };
  // The four kept fields take 31 + 24 + 8 + 2 = 65 bytes. The other 63 must be zero, although the
  // source record has a nonzero value in each of them.
  for (std::size_t i = 0; i < 128; ++i) {
    if (!inField(i, field_offset::UserName, 31) && !inField(i, field_offset::CityState, 24) &&
        !inField(i, field_offset::LastCall, 8) && !inField(i, field_offset::SecurityLevel, 2)) {
      EXPECT_EQ(shown.bytes[i], 0) << i;
    }
  }
}

TEST(IndexSort, OnlyTheFirstCountEntriesMove) {
  std::vector<UserRecord> table = {Named("E"), Named("D"), Named("C"), Named("B"), Named("A")};
  // The first three entries stand for E, D and C and turn round to 2, 1, 0. B and A would sort in
  // front but lie beyond the count, so they keep their places.
  std::vector<std::int32_t> index = {0, 1, 2, 3, 4};
  IndexSort(table, index, 3, 0, 0, 31);
  EXPECT_EQ(index, (std::vector<std::int32_t>{2, 1, 0, 3, 4}));
  IndexSort(table, index, 1, 1, 0, 31);
  EXPECT_EQ(index, (std::vector<std::int32_t>{2, 1, 0, 3, 4}));
}

// Holds the drive for the user file and the colours that the file calls take. gtest creates a new
// object for each TEST_F, so both are fresh in every test.
class UserOrderingTest : public ProgramTest {
 protected:
  TempDrive drive;
  ColourScheme scheme{7, 49, 48, 31};
};

TEST_F(UserOrderingTest, LoadsEveryRecordConvertsAndSortsByTheOptions) {
  // More records than the 128 slots of old: the table holds them all.
  std::vector<UserRecord> records;
  // The number makes each name unique, so the strict comparisons below can hold, and the letters
  // run backwards from Z, so file order is not sorted order. Record 0 is USER Z1000, converted to
  // Z1000, USER.
  for (int i = 0; i < 300; ++i)
    records.push_back(
        Named("USER " + std::string(1, static_cast<char>('Z' - i % 26)) + std::to_string(1000 + i),
              static_cast<std::uint8_t>(i)));
  drive.Write("USERS", Bytes(records));
  struct Case {
    std::string nameOrder, direction;
    bool converted, descending;
  };
  // Conversion takes place just for ON. For the direction, OFF sorts upwards, and the empty value
  // sorts downwards like ON.
  for (const Case& c : std::vector<Case>{{"OFF", "OFF", false, false},
                                         {"ON", "OFF", true, false},
                                         {"ON", "ON", true, true},
                                         {"OFF", "", false, true}}) {
    program.Options.NameOrderOption = c.nameOrder;
    program.Options.DirectionOption = c.direction;
    const int handle = OpenUserFile("D:\\USERS", scheme);
    const SortedUsers sorted =
        LoadSortedUsers(handle, UserFileRecordCount(handle, scheme), program.Options, scheme);
    FileClose(handle);
    ASSERT_EQ(sorted.size(), 300u);
    std::vector<bool> seen(300);
    for (std::size_t p = 0; p < sorted.size(); ++p) {
      const ListedUser& user = sorted[p];
      ASSERT_LT(user.slot, 300u);
      // The slot is the record's position in the file, so it leads back to the name that was
      // written, from which the expected text is worked out.
      seen[user.slot] = true;
      const std::string stored(TrimTrailingBlanks(UserName(records[user.slot])));
      ShownRecord shown;
      EXPECT_EQ(TrimTrailingBlanks(UserName(shown.Of(user))),
                c.converted ? LastFirstName(stored) : stored);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
    for (int p = 1; p < 300; ++p) {
      const int order =
          std::memcmp(sorted[p - 1].name.data(), sorted[p].name.data(), UserNameWidth);
      if (c.descending)
        ASSERT_GT(order, 0);
      else
        ASSERT_LT(order, 0);
    }
  }
}

TEST_F(UserOrderingTest, EmptyFileLoadsNothing) {
  drive.Write("USERS", "");
  const int handle = OpenUserFile("D:\\USERS", scheme);
  const SortedUsers sorted =
      LoadSortedUsers(handle, UserFileRecordCount(handle, scheme), program.Options, scheme);
  FileClose(handle);
  EXPECT_TRUE(sorted.empty());
}

TEST_F(UserOrderingTest, AFailedReadClosesTheFileThenStopsWithItsError) {
  // Three whole records and 65 bytes of a fourth make 449 bytes, so reading a full fourth record
  // runs out of data.
  drive.Write("USERS", Bytes({Named("A"), Named("B"), Named("C")}) + std::string(65, 'x'));
  // Typed ahead, because the wait for it happens inside LoadSortedUsers, before control comes back
  // to the test.
  terminal.Type(CharKey(13));  // the key FatalExit waits for
  const int handle = OpenUserFile("D:\\USERS", scheme);
  bool ended = false;
  // The end of the program arrives here as an exception, so the screen, the speaker and the file
  // can still be examined after it.
  try {
    LoadSortedUsers(handle, UserFileRecordCount(handle, scheme), program.Options, scheme);
  } catch (const ProgramEnd&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  bool shown = false;
  for (int r = 1; r <= 25; ++r) shown |= ScreenText(r).find("Input past end") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  // This close is a probe: error 52 shows that the handle was no longer open, so the load had
  // closed the file before ending the program.
  FileClose(handle);
  EXPECT_EQ(FileErrorNumber, 52);  // already closed
}

// The records read again for the walk come whole, each with its slot, in
// file order; one that cannot be read any more (the file was cut short
// since the load) runs the caller's last step, closes the file and stops
// the program with its error.
TEST_F(UserOrderingTest, ReadingAgainHandsEveryRecordInTurnOrClosesAndStops) {
  const std::vector<UserRecord> records = {Named("A", 1), Named("B", 2), Named("C", 3)};
  drive.Write("USERS", Bytes(records));
  int handle = OpenUserFile("D:\\USERS", scheme);
  std::vector<std::uint32_t> slots;
  EXPECT_TRUE(ReadSortedUsersAgain(handle, 3, scheme)([&](std::uint32_t slot, const UserRecord& r) {
    slots.push_back(slot);
    EXPECT_EQ(r.bytes, records[slot].bytes);
  }));
  EXPECT_EQ(slots, (std::vector<std::uint32_t>{0, 1, 2}));
  FileClose(handle);

  handle = OpenUserFile("D:\\USERS", scheme);
  drive.Write("USERS", Bytes({records[0]}) + std::string(65, 'x'));
  terminal.Type(CharKey(13));  // the key FatalExit waits for
  bool flushed = false, ended = false;
  slots.clear();
  try {
    ReadSortedUsersAgain(handle, 3, scheme, [&] { flushed = true; })(
        [&](std::uint32_t slot, const UserRecord&) { slots.push_back(slot); });
  } catch (const ProgramEnd&) {
    ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(flushed);
  EXPECT_EQ(slots, std::vector<std::uint32_t>{0});
  bool shown = false;
  for (int r = 1; r <= 25; ++r) shown |= ScreenText(r).find("Input past end") != std::string::npos;
  EXPECT_TRUE(shown);
  FileClose(handle);
  EXPECT_EQ(FileErrorNumber, 52);  // already closed
}

}  // namespace
}  // namespace vx::test
