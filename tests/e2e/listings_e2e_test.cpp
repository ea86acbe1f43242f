// One run of the real vx over the sample user file, in an 80x25 colour
// terminal, with the tune on and VX_SOUND=bell: the natural listing page by
// page, the option keys F3, F4 and F5 on row 1, the sorted listing they
// select (LAST FIRST, Z to A) with its confirmation and status line, Esc on
// a page, the export and its bytes, then QUIT, the farewell and the
// terminal handed back. The bell rings once per signal and never for the
// tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vx_e2e.h"

namespace e2e {
namespace {

const std::string kSpec = "D:\\USERS";
constexpr bool kColour = true;  // the colour scheme, shown in colour

std::vector<UserRecord> Listable(const std::vector<UserRecord>& records) {
  std::vector<UserRecord> out;
  std::copy_if(records.begin(), records.end(), std::back_inserter(out),
               [](const UserRecord& r) { return r.Listable(); });
  return out;
}

std::vector<UserRecord> Slice(const std::vector<UserRecord>& all, std::size_t first,
                              std::size_t count) {
  const std::size_t end = std::min(all.size(), first + count);
  return first < end ? std::vector<UserRecord>(all.begin() + static_cast<std::ptrdiff_t>(first),
                                               all.begin() + static_cast<std::ptrdiff_t>(end))
                     : std::vector<UserRecord>{};
}

// The first page of the sorted listing, names LAST FIRST and Z to A, for
// every order that records with equal names may come in.
std::vector<std::vector<UserRecord>> SortedFirstPages(std::vector<UserRecord> records) {
  for (UserRecord& r : records) r.SetName(LastFirst(r.Name()));
  auto greater = [](const UserRecord& a, const UserRecord& b) {
    return std::memcmp(a.bytes.data(), b.bytes.data(), 31) > 0;
  };
  auto same = [](const UserRecord& a, const UserRecord& b) {
    return std::memcmp(a.bytes.data(), b.bytes.data(), 31) == 0;
  };
  std::stable_sort(records.begin(), records.end(), greater);
  // Each run of equal names in each of its orders; few runs, few records.
  std::vector<std::vector<UserRecord>> orders = {records};
  for (std::size_t start = 0; start < records.size();) {
    std::size_t end = start + 1;
    while (end < records.size() && same(records[start], records[end])) ++end;
    if (end - start > 1) {
      std::vector<std::vector<UserRecord>> grown;
      for (const auto& order : orders) {
        std::vector<std::size_t> perm(end - start);
        for (std::size_t i = 0; i < perm.size(); ++i) perm[i] = i;
        do {
          auto next = order;
          for (std::size_t i = 0; i < perm.size(); ++i) next[start + i] = order[start + perm[i]];
          grown.push_back(next);
        } while (std::next_permutation(perm.begin(), perm.end()) && grown.size() < 64);
      }
      orders = grown;
    }
    start = end;
  }
  std::vector<std::vector<UserRecord>> pages;
  for (const auto& order : orders) pages.push_back(Slice(Listable(order), 0, 20));
  return pages;
}

TEST(ListingsE2eTest, PagesBothListingsFollowsTheOptionKeysExportsAndQuits) {
#ifndef VX_SAMPLE_USERS
  GTEST_SKIP() << "no sample user file in this build";
#else
  TempDir dir;
  const std::vector<UserRecord> users = ReadUserFile(VX_SAMPLE_USERS);
  const std::vector<UserRecord> listable = Listable(users);
  ASSERT_GT(listable.size(), 40u) << "the walk needs three pages";
  dir.Write("USERS", UserFileBytes(users));
  dir.Write("VX.CFG", kSpec + "\r\n");

  VtermSession s;
  ASSERT_TRUE(StartVx(s, dir, {"x"}, {{"VX_SOUND", "bell"}}));
  const ExpectedScreen title = TitleScreen(kColour);
  ExpectedScreen menu = title;
  MenuBar(menu, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, menu, Display::Colour, kMenuWaitMs));
  EXPECT_FALSE(s.Cursor().visible);
  EXPECT_EQ(s.Bells(), 0) << "the bell stays silent for the tune";

  // Display All Users: the confirmation with the options at their start.
  ExpectedScreen screen = title;
  MenuBar(screen, 2, kColour);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = title;
  StatusLine(screen, kSpec, {}, kColour);
  ConfirmBox(screen, {}, kColour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));

  // Twenty users a page in file order; each key turns the page.
  const int pages = static_cast<int>((listable.size() + 19) / 20);
  for (int page = 1; page <= pages; ++page) {
    ASSERT_TRUE(s.Send(" "));
    const auto lines = Slice(listable, static_cast<std::size_t>(page - 1) * 20, 20);
    ASSERT_TRUE(ShowsSoon(s, ListPage(kSpec, {}, lines, page, false, kColour))) << "page " << page;
  }
  // The last page sounds signal 2 (after a tick), rung as one bell.
  EXPECT_TRUE(s.WaitUntil([&] { return s.Bells() > 0; }, kStepWaitMs));
  EXPECT_EQ(s.Bells(), 1);
  // The key after the last page: the backdrop and the menu.
  ASSERT_TRUE(s.Send(" "));
  ExpectedScreen backdrop;
  backdrop.Backdrop();
  screen = backdrop;
  MenuBar(screen, 1, kColour);
  ASSERT_TRUE(ShowsSoon(s, screen));

  // The option keys at the menu write their indicators on row 1 in bright
  // white: the first press of each leaves its option "OFF", the second
  // turns it "ON"; F5 counts only once sorting is on.
  struct Press {
    const char* key;
    int column;
    const char* glyph;  // UTF-8
  };
  const Press presses[] = {{"F3", 4, "→"},  {"F3", 4, "←"},  {"F4", 16, "N↓"},
                           {"F4", 16, "S"}, {"F5", 17, "↓"}, {"F5", 17, "↑"}};
  for (const Press& p : presses) {
    ASSERT_TRUE(s.SendKey(p.key));
    screen.Glyphs(1, p.column, p.glyph, 15);
    ASSERT_TRUE(ShowsSoon(s, screen)) << p.key << " " << p.glyph;
  }
  const ExpectedScreen withIndicators = screen;

  // The sorted listing: its confirmation says so, the status line shows
  // the new options, names come LAST FIRST from Z to A.
  const Options all{true, true, true};
  MenuBar(screen, 2, kColour);
  ASSERT_TRUE(s.SendKey("Right"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = withIndicators;
  StatusLine(screen, kSpec, all, kColour);
  ConfirmBox(screen, all, kColour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  std::vector<ExpectedScreen> sortedPages;
  for (const auto& lines : SortedFirstPages(users))
    sortedPages.push_back(ListPage(kSpec, all, lines, 1, true, kColour));
  int shown = -1;
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, sortedPages, Display::Colour, kStepWaitMs, &shown));

  // Esc on a page: the list stays, the menu comes over the status line
  // (its last column stays the status line's).
  const ExpectedScreen sortedPage = sortedPages[static_cast<std::size_t>(shown)];
  screen = sortedPage;
  MenuBar(screen, 1, kColour);
  ASSERT_TRUE(s.SendKey("Esc"));
  ASSERT_TRUE(ShowsSoon(s, screen));

  // Left from the first entry goes round to QUIT on the second page, which
  // clears the row first; one more Left is the export.
  MenuBar(screen, 6, kColour, true);
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  MenuBar(screen, 5, kColour, true);
  ASSERT_TRUE(s.SendKey("Left"));
  ASSERT_TRUE(ShowsSoon(s, screen));

  // The export turns every option off before it confirms; row 1 keeps what
  // the listing drew there.
  screen = sortedPage;
  StatusLine(screen, kSpec, {}, kColour);
  ConfirmBox(screen, {}, kColour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  screen = sortedPage;
  StatusLine(screen, kSpec, {}, kColour);
  MenuBar(screen, 1, kColour);
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  EXPECT_EQ(dir.Read("VX_DEL.TXT"), DelimitedFile(users));
  EXPECT_EQ(dir.Read("USERS"), UserFileBytes(users)) << "the user file is only read";

  // QUIT: the farewell, then a cleared screen and a usable terminal.
  MenuBar(screen, 6, kColour, true);
  ASSERT_TRUE(s.SendKey("End"));
  ASSERT_TRUE(ShowsSoon(s, screen));
  ASSERT_TRUE(s.SendKey("Enter"));
  ASSERT_TRUE(ShowsSoon(s, FarewellScreen(kColour)));
  const VtermSession::ExitStatus status = s.WaitExit(kExitWaitMs);
  ASSERT_TRUE(status.finished) << s.ScreenDump();
  EXPECT_TRUE(status.exited && status.code == 0) << status.ToString();
  EXPECT_TRUE(Shows(s, ExpectedScreen()));
  EXPECT_EQ(s.Cursor().row, 1) << "the cleared screen's cursor is home, for the prompt";
  EXPECT_EQ(s.Cursor().col, 1);
  EXPECT_TRUE(HandedBack(s));
  EXPECT_EQ(s.Bells(), 1) << "no other signal, and the farewell's tune is silent";
#endif
}

}  // namespace
}  // namespace e2e
