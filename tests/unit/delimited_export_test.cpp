#include "tools/delimited_export.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "frame_recorder.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "temp_drive.h"
#include "ui/hot_key_trap.h"
#include "ui/timing.h"
#include "userfile/delimited_line.h"

namespace vx::test {
namespace {

using namespace std::string_literals;
using Frame = FrameRecorder::Frame;

// Records are built byte by byte at the field offsets, independently of the
// decoders.
void PutText(UserRecord& record, std::size_t offset, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width; ++i)
    record.bytes[offset + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}
void PutWord(UserRecord& record, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  record.bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
  record.bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}
void PutName(UserRecord& r, std::string_view name) { PutText(r, 0, 31, name); }
void PutCity(UserRecord& r, std::string_view city) { PutText(r, 62, 24, city); }
void PutSecurity(UserRecord& r, int level) { PutWord(r, 46, level); }

// JOHN DOE of the example line, built field by field.
UserRecord JohnDoe() {
  UserRecord r;
  PutName(r, "JOHN DOE");
  PutText(r, 31, 15, "SECRET");  // the password, which must never appear
  PutSecurity(r, 10);
  PutWord(r, 48, 57);      // calls; byte 48 is "9", so EchoOn is true
  PutWord(r, 50, 0x4141);  // not interpreted
  r.bytes[52] = 'Z';       // protocol
  r.bytes[53] = 2;         // graphics: COLOR
  PutWord(r, 54, 80);      // margin, shown as 72
  PutWord(r, 56, 3);       // PromptBell and Expert
  r.bytes[58] = 0x1B;      // subscription date, high byte first: 09-15-93
  r.bytes[59] = 0x2F;
  PutCity(r, "SPRINGFIELD, IL");
  PutText(r, 86, 19, "interpreted by none");
  PutText(r, 105, 14, "01-02-94");
  PutWord(r, 122, 12);  // downloads
  PutWord(r, 124, 3);   // uploads
  return r;
}

const std::string kJohnDoeLine =
    R"("JOHN DOE","SPRINGFIELD, IL","","01-02-94      "," 12"," 3","09-15-93"," 10","COLOR",)"
    R"("Zmodem"," 57"," 72","T","T","T","F","BOTH","F","F","F","F","F","F","F")"
    "\r\n";

// The 24 items of JOHN DOE's line, for cases that change one of them.
std::vector<std::string> JohnDoeItems() {
  return {"JOHN DOE", "SPRINGFIELD, IL",
          "",         "01-02-94      ",
          " 12",      " 3",
          "09-15-93", " 10",
          "COLOR",    "Zmodem",
          " 57",      " 72",
          "T",        "T",
          "T",        "F",
          "BOTH",     "F",
          "F",        "F",
          "F",        "F",
          "F",        "F"};
}

std::string Line(const std::vector<std::string>& items) {
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) line += (i ? ",\"" : "\"") + items[i] + "\"";
  return line + "\r\n";
}

// A listable record whose name is unique to n.
UserRecord Numbered(int n) {
  UserRecord r = JohnDoe();
  PutName(r, "USER " + std::to_string(n));
  PutWord(r, 48, n);
  return r;
}

// Row r of a saved screen as text.
std::string RowOf(const ScreenImage& image, int r) {
  std::string out;
  for (int c = 1; c <= kScreenColumns; ++c) out += static_cast<char>(image.at(r, c).ch);
  return out;
}

std::string FileOf(const std::vector<UserRecord>& records) {
  std::string bytes;
  for (const UserRecord& r : records) bytes.append(r.bytes.begin(), r.bytes.end());
  return bytes;
}

std::string LinesOf(const std::vector<UserRecord>& records) {
  std::string lines;
  for (const UserRecord& r : records) lines += DelimitedLine(r);
  return lines;
}

TEST(DelimitedLine, TheExampleRecordGivesTheExampleLine) {
  EXPECT_EQ(DelimitedLine(JohnDoe()), kJohnDoeLine);
  EXPECT_EQ(Line(JohnDoeItems()), kJohnDoeLine);
}

TEST(DelimitedLine, EachItemIsWrittenAsTheRecordHoldsIt) {
  struct Case {
    const char* what;
    void (*change)(UserRecord&);
    std::size_t item;  // from 1
    std::string text;
    std::size_t item2 = 0;  // a second item the change gives, if any
    std::string text2 = "";
  };
  const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1234";
  const Case cases[] = {
      {"name padded to 31 with blanks", [](UserRecord& r) { PutName(r, "MARY Q SMITH"); }, 1,
       "MARY Q SMITH"},
      {"name of 31 characters",
       [](UserRecord& r) { PutName(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 1234"); }, 1, name31},
      {"leading and inner blanks stay", [](UserRecord& r) { PutName(r, "  A  B"); }, 1, "  A  B"},
      {"a NUL before the blanks stays", [](UserRecord& r) { PutName(r, "AB\0"s); }, 1, "AB\0"s},
      {"quotes and commas unchanged", [](UserRecord& r) { PutName(r, R"(O"BRIEN, "JR")"); }, 1,
       R"(O"BRIEN, "JR")"},
      {"city of 24 characters whole", [](UserRecord& r) { PutCity(r, "LLANFAIRPWLLGWYNGYLL, WA"); },
       2, "LLANFAIRPWLLGWYNGYLL, WA"},
      {"city with a quote and commas", [](UserRecord& r) { PutCity(r, "PARIS,\",TX"); }, 2,
       "PARIS,\",TX"},
      {"control characters unchanged", [](UserRecord& r) { PutCity(r, "A\x1b\r\nB"); }, 2,
       "A\x1b\r\nB"},
      {"last call of 14 characters as stored",
       [](UserRecord& r) { PutText(r, 105, 14, "12-31-99 23:59"); }, 4, "12-31-99 23:59"},
      {"last call all blanks", [](UserRecord& r) { PutText(r, 105, 14, ""); }, 4,
       std::string(14, ' ')},
      {"downloads 0", [](UserRecord& r) { PutWord(r, 122, 0); }, 5, " 0"},
      {"downloads -12", [](UserRecord& r) { PutWord(r, 122, -12); }, 5, "-12"},
      {"uploads 5", [](UserRecord& r) { PutWord(r, 124, 5); }, 6, " 5"},
      {"uploads -32768", [](UserRecord& r) { PutWord(r, 124, -32768); }, 6, "-32768"},
      {"date 00-00-80", [](UserRecord& r) { r.bytes[58] = r.bytes[59] = 0; }, 7, "00-00-80"},
      {"security 32767", [](UserRecord& r) { PutSecurity(r, 32767); }, 8, " 32767"},
      {"graphics 0", [](UserRecord& r) { r.bytes[53] = 0; }, 9, "NONE"},
      {"graphics 4", [](UserRecord& r) { r.bytes[53] = 4; }, 9, "ASCII"},
      {"protocol z", [](UserRecord& r) { r.bytes[52] = 'z'; }, 10, "Zmodem"},
      {"protocol c", [](UserRecord& r) { r.bytes[52] = 'c'; }, 10, "CRCXmod"},
      {"protocol q", [](UserRecord& r) { r.bytes[52] = 'q'; }, 10, "q (Unk)"},
      {"protocol code 0", [](UserRecord& r) { r.bytes[52] = 0; }, 10, "\0 (Unk)"s},
      {"calls 0: byte 48 is NUL, echo on", [](UserRecord& r) { PutWord(r, 48, 0); }, 11, " 0"},
      {"calls -12", [](UserRecord& r) { PutWord(r, 48, -12); }, 11, "-12"},
      {"margin 72", [](UserRecord& r) { PutWord(r, 54, 72); }, 12, " 72"},
      {"margin 5", [](UserRecord& r) { PutWord(r, 54, 5); }, 12, " 5"},
      {"margin -5", [](UserRecord& r) { PutWord(r, 54, -5); }, 12, "-5"},
      {"calls 73: byte 48 is I", [](UserRecord& r) { PutWord(r, 48, 73); }, 13, "F", 11, " 73"},
      {"calls 82: byte 48 is R", [](UserRecord& r) { PutWord(r, 48, 82); }, 13, "F", 11, " 82"},
      {"calls 323: byte 48 is C", [](UserRecord& r) { PutWord(r, 48, 323); }, 13, "F", 11, " 323"},
      {"calls 105: byte 48 is i", [](UserRecord& r) { PutWord(r, 48, 105); }, 13, "T", 11, " 105"},
      {"prompt bell clear", [](UserRecord& r) { PutWord(r, 56, 2); }, 14, "F"},
      {"expert clear", [](UserRecord& r) { PutWord(r, 56, 1); }, 15, "F"},
      {"nulls", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 2); }, 16, "T"},
      {"upper only", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 3); }, 17, "UPPER"},
      {"line feeds", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 4); }, 18, "T"},
      {"bullet check", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 5); }, 19, "T"},
      {"bit 6 is nothing", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 6 | 0xF000); }, 19, "F"},
      {"a download", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 7); }, 20, "T"},
      {"ques answer", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 8); }, 21, "T"},
      {"mail waiting", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 9); }, 22, "T"},
      {"hilite", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 10); }, 23, "T"},
      {"turbo key", [](UserRecord& r) { PutWord(r, 56, 3 | 1 << 11); }, 24, "T"},
      {"any password", [](UserRecord& r) { PutText(r, 31, 15, "\"x\",\"y\"  PASS"); }, 3, ""},
  };
  for (const Case& c : cases) {
    UserRecord record = JohnDoe();
    c.change(record);
    std::vector<std::string> items = JohnDoeItems();
    items[c.item - 1] = c.text;
    if (c.item2) items[c.item2 - 1] = c.text2;
    EXPECT_EQ(DelimitedLine(record), Line(items)) << c.what;
  }
}

TEST(DelimitedLine, AppendsToWhatIsThere) {
  OutputBuffer out;
  out.Append("before");
  AppendDelimitedLine(out, JohnDoe());
  AppendDelimitedLine(out, JohnDoe());
  EXPECT_EQ(out.View(), "before" + kJohnDoeLine + kJohnDoeLine);
}

class DelimitedExportTest : public ProgramTest {
 protected:
  template <typename F>
  static bool EndsProgram(F body) {
    try {
      body();
    } catch (const ProgramEnd&) {
      return true;
    }
    return false;
  }
  static bool ScreenHas(const std::string& text) {
    for (int r = 1; r <= kScreenRows; ++r)
      if (ScreenText(r).find(text) != std::string::npos) return true;
    return false;
  }
  // Runs the export answering the confirmation with `answer`.
  void Export(const Key& answer = CharKey(13)) {
    terminal.Type(answer);
    ExportDelimited("D:\\USERS", program.Options, record, scheme);
  }
  // Runs an export that must fail: Enter at the confirmation and a key for
  // FatalExit; true when the program ended.
  bool FailingExport() {
    TypeInTurn({CharKey(13), CharKey('x')});
    return EndsProgram([&] { ExportDelimited("D:\\USERS", program.Options, record, scheme); });
  }
  // Both files were closed on the way out: the lowest handle is free again.
  static void ExpectNoFileOpen() {
    FileClose(5);
    EXPECT_EQ(FileErrorNumber, 52);
  }

  TempDrive drive;
  UserRecord record;
  ColourScheme scheme{7, 49, 48, 31};
};

TEST_F(DelimitedExportTest, WritesTheExampleLine) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  Export();
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), kJohnDoeLine);
  EXPECT_EQ(record.bytes, JohnDoe().bytes);  // the shared buffer holds the last record read
  EXPECT_TRUE(terminal.ScriptEmpty());
  ExpectNoFileOpen();
}

TEST_F(DelimitedExportTest, WritesListableRecordsInRecordOrder) {
  UserRecord level0 = Numbered(2), negative = Numbered(3), placeholder = Numbered(4),
             almost = Numbered(5), blankName = Numbered(6);
  PutSecurity(level0, 0);
  PutSecurity(negative, -32000);
  PutName(placeholder, "NEWUSER");
  PutName(almost, "NEWUSER");
  almost.bytes[30] = '.';  // not the exact placeholder
  PutName(blankName, "");
  const std::vector<UserRecord> records = {Numbered(1), level0,    negative,   placeholder,
                                           almost,      blankName, Numbered(7)};
  drive.Write("USERS", FileOf(records));
  Export();
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), LinesOf({Numbered(1), almost, blankName, Numbered(7)}));
  EXPECT_TRUE(LinesOf({almost}).starts_with("\"NEWUSER                       .\","));
  EXPECT_TRUE(LinesOf({blankName}).starts_with("\"\",\"SPRINGFIELD, IL\","));
}

TEST_F(DelimitedExportTest, ManyRecordsKeepEveryLineInOrder) {
  // Well over one write chunk of output, with a record left out here and
  // there, so that lines straddle the chunk boundaries.
  std::vector<UserRecord> records, listed;
  for (int n = 1; n <= 3000; ++n) {
    UserRecord r = Numbered(n);
    if (n % 7 == 0)
      PutSecurity(r, 0);
    else
      listed.push_back(r);
    records.push_back(r);
  }
  drive.Write("USERS", FileOf(records));
  Export();
  const std::string expected = LinesOf(listed);
  ASSERT_GT(expected.size(), 3u * 64 * 1024);
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), expected);
}

TEST_F(DelimitedExportTest, AnEmptyUserFileOrOneWithoutListableRecordsGivesAnEmptyFile) {
  UserRecord placeholder = JohnDoe(), level0 = JohnDoe();
  PutName(placeholder, "NEWUSER");
  PutSecurity(level0, 0);
  for (const std::string& users : {""s, FileOf({placeholder, level0, placeholder})}) {
    SetUp();
    drive.Write("USERS", users);
    drive.Write("VX_DEL.TXT", "an older export\r\n");
    Export();
    ASSERT_TRUE(drive.Exists("VX_DEL.TXT"));
    EXPECT_EQ(drive.Read("VX_DEL.TXT"), "") << users.size();
    EXPECT_TRUE(terminal.ScriptEmpty());
  }
}

TEST_F(DelimitedExportTest, EscAtTheConfirmationChangesNothing) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  drive.Write("VX_DEL.TXT", "an older export\r\n");
  // An old time, so that any rewrite would show.
  const timespec old[2] = {{946684800, 0}, {946684800, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, drive.Host("VX_DEL.TXT").c_str(), old, 0), 0);

  Export(CharKey(27));
  struct stat after {};
  ASSERT_EQ(stat(drive.Host("VX_DEL.TXT").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, 946684800);
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), "an older export\r\n");
  EXPECT_TRUE(terminal.ScriptEmpty());

  // Nothing is created either, and the user file is not even opened: a
  // missing one is no error.
  SetUp();
  std::filesystem::remove(drive.Host("VX_DEL.TXT"));
  std::filesystem::remove(drive.Host("USERS"));
  EXPECT_FALSE(EndsProgram([&] { Export(CharKey(27)); }));
  EXPECT_FALSE(drive.Exists("VX_DEL.TXT"));
  EXPECT_TRUE(speaker.Signals().empty());
}

TEST_F(DelimitedExportTest, LeavesTheOptionsOffAndTheirFlagsAsTheyWere) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  // F3 twice: "ON" and its flag false; F4 once: "OFF" and its flag true;
  // the direction never set.
  ToggleNameOrder(program.Options);
  ToggleNameOrder(program.Options);
  ToggleSort(program.Options);
  ASSERT_EQ(program.Options.NameOrderOption, "ON");
  for (const Key& answer : {CharKey(13), CharKey(27)}) {
    program.Options.SortOption = "ON";
    program.Options.DirectionOption = "";
    if (answer == CharKey(27)) program.Options.NameOrderOption = "ON";
    Export(answer);
    EXPECT_EQ(program.Options.NameOrderOption, "OFF");
    EXPECT_EQ(program.Options.SortOption, "OFF");
    EXPECT_EQ(program.Options.DirectionOption, "OFF");
  }
  // The names were written as stored, not LAST FIRST.
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), kJohnDoeLine);
  // Each flag goes on from where it was: F3's next press writes "OFF",
  // F4's writes "ON".
  ToggleNameOrder(program.Options);
  ToggleSort(program.Options);
  EXPECT_EQ(program.Options.NameOrderOption, "OFF");
  EXPECT_EQ(program.Options.SortOption, "ON");
}

TEST_F(DelimitedExportTest, TheConfirmationAnnouncesNaturalOrder) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  program.Options = {"ON", "ON", "ON"};
  std::string seen;
  // A hot key pressed with the answering key runs while the box is still up.
  SetHotKeyHandler(HotKey::F1, [&] { seen = Rows(10, 16); });
  terminal.Type(ExtendedKey(scan::F1));
  Export();
  EXPECT_NE(seen.find("Output will be FIRST LAST Name order."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Output will NOT be in SORTED order."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Output will be in NATURAL order."), std::string::npos) << seen;
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), kJohnDoeLine);
}

// A clock that moves on by one tick every time it is read, so that the
// export's step boundaries see time pass as they would on a real machine.
class RunningClock : public Clock {
 public:
  Tick Ticks() override { return now_++; }
  void SleepUntil(Tick tick) override {
    if (tick > now_) now_ = tick;
  }
  std::int64_t NanosUntil(Tick tick) override { return tick > now_ ? 1 : 0; }

 private:
  Tick now_ = 1000000;
};

TEST_F(DelimitedExportTest, TheBoxIsUpWhileTheFileIsWritten) {
  std::vector<UserRecord> records;
  for (int n = 1; n <= 400; ++n) records.push_back(Numbered(n));
  drive.Write("USERS", FileOf(records));
  FillScreen();
  const ScreenImage before = Screen();

  RunningClock running;
  InstallPlatform({&terminal, &running, &speaker});
  int runs = 0;
  std::vector<std::string> box;  // rows 1 to 5 as the handler saw them
  std::size_t writtenThen = 0;
  SetHotKeyHandler(HotKey::F1, [&] {
    ++runs;
    box.clear();
    for (int r = 1; r <= 5; ++r) box.push_back(ScreenText(r));
    writtenThen = drive.Read("VX_DEL.TXT").size();
  });
  terminal.Type(CharKey(13));
  // Due well after the confirmation has its key, well before the last
  // record: the clock moves on at every reading, made every kStepsPerLook
  // records.
  terminal.Type(ExtendedKey(scan::F1), 1000000 + 200 / kStepsPerLook);
  ExportDelimited("D:\\USERS", program.Options, record, scheme);

  ASSERT_EQ(runs, 1);
  ASSERT_EQ(box.size(), 5u);
  EXPECT_TRUE(terminal.ScriptEmpty());
  EXPECT_LT(writtenThen, LinesOf(records).size());  // still writing
  const std::string frame = "\xC9" + std::string(32, '\xCD') + "\xBB";
  EXPECT_EQ(box[0].substr(22, 34), frame);
  EXPECT_EQ(box[1].substr(22, 34), "\xBA Writing DELIMITED FILE -       \xBA");
  EXPECT_EQ(box[2].substr(22, 34), "\xBA VX_DEL.TXT                     \xBA");
  EXPECT_EQ(box[3].substr(22, 34), "\xC8" + std::string(32, '\xCD') + "\xBC");
  // Outside the box and its shadow nothing is covered.
  EXPECT_EQ(box[1].substr(0, 22), RowOf(before, 2).substr(0, 22));
  EXPECT_EQ(box[4].substr(0, 24), RowOf(before, 5).substr(0, 24));

  // Closed afterwards: rows 1 to 24 are as they were (the confirmation's
  // status line is on row 25).
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) {
      ASSERT_EQ(Screen().at(r, c).ch, before.at(r, c).ch) << r << "," << c;
      ASSERT_EQ(Screen().at(r, c).attr, before.at(r, c).attr) << r << "," << c;
    }
  EXPECT_FALSE(MessageBoxOpen());
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), LinesOf(records));
}

TEST_F(DelimitedExportTest, AMissingUserFileStopsBeforeTheExportIsTouched) {
  drive.Write("VX_DEL.TXT", "an older export\r\n");
  EXPECT_TRUE(FailingExport());
  EXPECT_TRUE(ScreenHas("File not found"));
  EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), "an older export\r\n");
  EXPECT_TRUE(terminal.ScriptEmpty());
}

TEST_F(DelimitedExportTest, ARecordThatCannotBeReadKeepsTheLinesBeforeIt) {
  const std::vector<UserRecord> records = {Numbered(1), Numbered(2), Numbered(3)};
  for (int extra : {65, 64}) {  // both round up to a fourth record
    SetUp();
    drive.Write("USERS", FileOf(records) + std::string(static_cast<std::size_t>(extra), 'z'));
    EXPECT_TRUE(FailingExport()) << extra;
    EXPECT_TRUE(ScreenHas("Input past end")) << extra;
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
    EXPECT_EQ(drive.Read("VX_DEL.TXT"), LinesOf(records)) << extra;
    EXPECT_TRUE(terminal.ScriptEmpty());
    ExpectNoFileOpen();
  }
}

TEST_F(DelimitedExportTest, AFailedReadLeavesTheWritingBoxOnTheScreenFatalExitLeaves) {
  FrameRecorder screen{clock};
  InstallPlatform({&screen, &clock, &speaker});
  drive.Write("USERS", FileOf({Numbered(1), Numbered(2)}) + std::string(65, 'z'));
  FillScreen();
  const ScreenImage before = Screen();
  screen.Type(CharKey(13));
  screen.Type(CharKey('x'), 200);  // the key FatalExit waits for, once its box is up
  EXPECT_TRUE(EndsProgram([&] { ExportDelimited("D:\\USERS", program.Options, record, scheme); }));
  EXPECT_TRUE(screen.ScriptEmpty());

  const std::string top = "\xC9" + std::string(32, '\xCD') + "\xBB";
  const std::string line1 = "\xBA Writing DELIMITED FILE -       \xBA";
  const std::string line2 = "\xBA VX_DEL.TXT                     \xBA";
  auto writingBox = [&](const Frame& f) {
    return f.Text(1, 23, 34) == top && f.Text(2, 23, 34) == line1 && f.Text(3, 23, 34) == line2;
  };
  // From the moment the box is seen it stays, through the signal, the
  // error text's 30 ticks and FatalExit's own box.
  const int first = screen.Find(writingBox);
  ASSERT_GE(first, 0);
  for (std::size_t i = static_cast<std::size_t>(first); i < screen.frames.size(); ++i)
    EXPECT_TRUE(writingBox(screen.frames[i]))
        << "frame " << i << " at tick " << screen.frames[i].tick;
  const int fatal = screen.Find(
      [](const Frame& f) { return f.Text(11, 25, 30) == "Something is amiss! A file was"; }, first);
  ASSERT_GT(fatal, first);

  // The screen left after the key: the writing box, the error box opened
  // from its bottom frame row (where the cursor was), and what FatalExit's
  // box covered as it was.
  EXPECT_EQ(ScreenText(1, 23, 34), top);
  EXPECT_EQ(ScreenText(2, 23, 34), line1);
  EXPECT_EQ(ScreenText(3, 23, 34), line2);
  EXPECT_EQ(ScreenText(4, 23, 34),
            "\xC8\xCD\xCD\xCD\xCD\xC9" + std::string(22, '\xCD') + "\xBB\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(ScreenText(5, 28, 24), "\xBA Input past end       \xBA");
  EXPECT_EQ(ScreenText(6, 28, 24), "\xC8" + std::string(22, '\xCD') + "\xBC");
  for (int r = 8; r <= 24; ++r) EXPECT_EQ(ScreenText(r), RowOf(before, r)) << r;
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), LinesOf({Numbered(1), Numbered(2)}));
  ExpectNoFileOpen();
}

class ExportTargetTest : public DelimitedExportTest {
 protected:
  // The export fails with `text` on screen, through FileErrorStop's signal
  // and wait, and leaves the user file as it was.
  void ExpectStopWith(const std::string& text) {
    const std::string users = drive.Read("USERS");
    const long long start = clock.Ticks();
    EXPECT_TRUE(FailingExport());
    EXPECT_TRUE(ScreenHas(text)) << Rows(1, 25);
    EXPECT_EQ(speaker.Signals(), std::vector<int>{6});
    EXPECT_GE(clock.Ticks() - start, 30);
    EXPECT_TRUE(terminal.ScriptEmpty());
    EXPECT_EQ(drive.Read("USERS"), users);
    ExpectNoFileOpen();
  }
};

TEST_F(ExportTargetTest, AnExportThatIsADirectoryIsReported) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  std::filesystem::create_directory(drive.Host("VX_DEL.TXT"));
  ExpectStopWith("Access denied");
  EXPECT_TRUE(std::filesystem::is_directory(drive.Host("VX_DEL.TXT")));
}

TEST_F(ExportTargetTest, AReadOnlyExportIsReported) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  drive.Write("VX_DEL.TXT", "kept\r\n");
  // Permission bits do not deny root; the immutable attribute does. It is
  // taken off again however the test ends, so the drive can be removed.
  struct Immutable {
    int fd = -1;
    int flags = 0;
    ~Immutable() {
      if (fd < 0) return;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
      close(fd);
    }
  } immutable;
  immutable.fd = open(drive.Host("VX_DEL.TXT").c_str(), O_RDONLY);
  ASSERT_GE(immutable.fd, 0);
  if (ioctl(immutable.fd, FS_IOC_GETFLAGS, &immutable.flags) != 0)
    GTEST_SKIP() << "the file system has no file attributes: " << std::strerror(errno);
  const int set = immutable.flags | FS_IMMUTABLE_FL;
  if (ioctl(immutable.fd, FS_IOC_SETFLAGS, &set) != 0)
    GTEST_SKIP() << "cannot make a file immutable here: " << std::strerror(errno);
  ExpectStopWith("Read-only conflict");
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), "kept\r\n");
}

// A write that fails half way (a full disk) leaves the previous export as it
// was: the new file never takes the name.
TEST_F(ExportTargetTest, AFullDiskIsReportedAndThePreviousExportStaysWhole) {
  std::vector<UserRecord> records;
  for (int n = 1; n <= 1000; ++n) records.push_back(Numbered(n));
  drive.Write("USERS", FileOf(records));
  ASSERT_GT(LinesOf(records).size(), 2u * 64 * 1024);

  // The export goes to a small file system of its own, as the start
  // directory; the user file stays on the drive's root.
  const std::string small = drive.Host("SMALL");
  std::filesystem::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{small};
  drive.Write("SMALL/VX_DEL.TXT", "the previous export\r\n");
  ConfigureDrives("D=" + drive.Root(), small);
  ExpectStopWith("Disk is full");
  EXPECT_EQ(drive.Read("SMALL/VX_DEL.TXT"), "the previous export\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(small), {}), 1);
}

// What may be at the name VX_DEL.TXT instead of an earlier export: links to
// other files, the user file under another name. Nothing is ever written
// through a link, and the user file is never replaced.
struct LinkCase {
  std::string name;
  std::string kind;    // "symlink" or "hardlink"
  std::string target;  // below the drive; "OUTSIDE" a file elsewhere, "NOWHERE" a missing one
  std::string error;   // the text the export stops with; "" when it completes
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

const LinkCase kLinks[] = {
    {"ALinkToAFileElsewhere", "symlink", "OUTSIDE", "Access denied"},
    {"ADanglingLink", "symlink", "NOWHERE", "Access denied"},
    {"ALinkToTheUserFile", "symlink", "USERS", "Access denied"},
    {"AHardLinkToTheUserFile", "hardlink", "USERS", "Sharing conflict"},
    {"AHardLinkToAFileElsewhere", "hardlink", "OUTSIDE", ""},
};

class ExportOverALink : public ExportTargetTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ExportOverALink, LeavesTheLinkedFileAndTheUserFileAlone) {
  const LinkCase& c = GetParam();
  const std::string users = FileOf({JohnDoe(), Numbered(2)});
  drive.Write("USERS", users);
  drive.Write("elsewhere/outside", "someone else's file\n");
  const std::string target = c.target == "OUTSIDE"   ? drive.Host("elsewhere/outside")
                             : c.target == "NOWHERE" ? drive.Host("elsewhere/made")
                                                     : drive.Host(c.target);
  if (c.kind == "symlink")
    std::filesystem::create_symlink(target, drive.Host("VX_DEL.TXT"));
  else
    std::filesystem::create_hard_link(target, drive.Host("VX_DEL.TXT"));

  if (c.error.empty()) {
    Export();
    EXPECT_EQ(drive.Read("VX_DEL.TXT"), LinesOf({JohnDoe(), Numbered(2)}));
  } else {
    ExpectStopWith(c.error);
    EXPECT_EQ(std::filesystem::is_symlink(drive.Host("VX_DEL.TXT")), c.kind == "symlink");
  }
  EXPECT_EQ(drive.Read("USERS"), users);
  EXPECT_EQ(drive.Read("elsewhere/outside"), "someone else's file\n");
  EXPECT_FALSE(drive.Exists("elsewhere/made"));
}

INSTANTIATE_TEST_SUITE_P(EveryLink, ExportOverALink, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return info.param.name; });

// A name that only looks like VX_DEL.TXT in its DOS form is another file:
// the export makes its own VX_DEL.TXT beside it.
TEST_F(DelimitedExportTest, ALookAlikeNameIsLeftAlone) {
  drive.Write("USERS", FileOf({JohnDoe()}));
  const std::vector<std::string> lookAlikes = {"vx:del.txt",
                                               "vx\xE2\x9C\x93"
                                               "del.txt",
                                               "VX*DEL.TXT"};
  for (const std::string& name : lookAlikes) drive.Write(name, "not an export\n");
  Export();
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), kJohnDoeLine);
  for (const std::string& name : lookAlikes) EXPECT_EQ(drive.Read(name), "not an export\n") << name;
}

// An export killed on the way (here by SIGKILL, in a child process, once it
// has written a good part of the lines) leaves the previous VX_DEL.TXT
// whole.
TEST_F(DelimitedExportTest, AnExportKilledMidwayLeavesThePreviousFileWhole) {
  std::vector<UserRecord> records;
  for (int n = 1; n <= 3000; ++n) records.push_back(Numbered(n));
  drive.Write("USERS", FileOf(records));
  drive.Write("VX_DEL.TXT", "the previous export\r\n");
  const std::string users = drive.Read("USERS");

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RunningClock running;
    InstallPlatform({&terminal, &running, &speaker});
    SetHotKeyHandler(HotKey::F1, [] { raise(SIGKILL); });
    terminal.Type(CharKey(13));
    // Due when well over one chunk of lines has gone out, well before the
    // end (the clock is read every kStepsPerLook records).
    terminal.Type(ExtendedKey(scan::F1), 1000000 + 2000 / kStepsPerLook);
    try {
      ExportDelimited("D:\\USERS", program.Options, record, scheme);
    } catch (...) {
    }
    _exit(3);  // the export ended without being killed
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(drive.Read("VX_DEL.TXT"), "the previous export\r\n");
  EXPECT_EQ(drive.Read("USERS"), users);
}

}  // namespace
}  // namespace vx::test
