#include "vx_e2e.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/title_logo.h"

namespace e2e {

namespace {

// Code page 437 shows arrows at these control codes. As single chars they can be joined into the
// strings given to Text.
constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;

// Drops trailing blanks only. Leading ones stay, and an all-blank field becomes an empty string.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Also cuts: text longer than `width` loses its end.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A number wider than the field is kept whole and pushes the rest of the row to the right: 10 in
// width 5 gives three blanks and "10", 123456 stays six characters.
std::string RightAligned(int value, std::size_t width) {
  std::string text = std::to_string(value);
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// A blank before values of 0 and above, the minus sign before others.
std::string Signed(int value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string TwoDigits(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

// Joins the pieces without separators, so line breaks come only from BreakLines, which callers
// give a width of 50.
std::string LogoText() {
  std::string text;
  for (const char* line : vx::TitleLogo) text += line;
  return text;
}

// The menu's six entries, three to a page.
const char* const kMenu[6] = {"  Find/View One User   ",    "  Display All Users     ",
                              "  Print All Users to LPT  ", "  Change Config File   ",
                              "  Create Delimited File ",   "          QUIT            "};

}  // namespace

// mkdtemp replaces the X's in place, so it needs the string's own writable buffer. On failure
// path_ stays empty, which StartVx reports.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vx-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data())) path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing a filesystem error out of the
// destructor.
TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(Host(name), std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened reads as an empty string, just like an empty file; Exists tells the
// two apart.
std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(Host(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(Host(name)); }

// Returns the field with its padding blanks. The caller must keep offset + width within the
// record, as nothing is checked here.
std::string UserRecord::Text(int offset, int width) const {
  return std::string(reinterpret_cast<const char*>(bytes.data()) + offset,
                     static_cast<std::size_t>(width));
}

// Low byte first, then taken as signed 16 bits: 2C 01 gives 300 and FF FF gives -1.
int UserRecord::Word(int offset) const {
  const auto value = static_cast<std::uint16_t>(bytes[static_cast<std::size_t>(offset)] |
                                                bytes[static_cast<std::size_t>(offset + 1)] << 8);
  return static_cast<std::int16_t>(value);
}

// The whole 31-character field is compared, so a longer name that merely starts with NEWUSER is
// still listed. A level of 0 or below also keeps a record out of the report and the delimited
// file.
bool UserRecord::Listable() const { return Name() != Padded("NEWUSER", 31) && Level() > 0; }

// Cuts the name at 31 bytes and fills the rest with blanks, so nothing of a longer earlier name
// remains.
void UserRecord::SetName(const std::string& name) {
  for (std::size_t i = 0; i < 31; ++i)
    bytes[i] = static_cast<unsigned char>(i < name.size() ? name[i] : ' ');
}

// Text is cut or blank-filled to its field. Bytes that no field here covers keep what a new
// UserRecord holds.
UserRecord MakeUser(const std::string& name, int level, const std::string& city,
                    const std::string& lastCall) {
  UserRecord record;
  auto put = [&](std::size_t offset, std::size_t width, const std::string& text) {
    for (std::size_t i = 0; i < width; ++i)
      record.bytes[offset + i] = static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  };
  put(0, 31, name);
  put(31, 15, "");
  put(62, 24, city);
  put(105, 14, lastCall);
  // Low byte first, the order Word() reads: level 300 is stored as 2C 01.
  record.bytes[46] = static_cast<unsigned char>(level & 0xFF);
  record.bytes[47] = static_cast<unsigned char>((level >> 8) & 0xFF);
  return record;
}

// Only whole records count: 300 bytes give two records and the last 44 bytes are dropped. A file
// that cannot be opened gives an empty list.
std::vector<UserRecord> ReadUserFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  std::vector<UserRecord> records(bytes.size() / 128);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(records[i].bytes.data(), bytes.data() + i * 128, 128);
  return records;
}

std::string UserFileBytes(const std::vector<UserRecord>& records) {
  std::string bytes;
  for (const UserRecord& r : records)
    bytes.append(reinterpret_cast<const char*>(r.bytes.data()), 128);
  return bytes;
}

// The last word becomes the surname: "JOHN Q PUBLIC" turns into "PUBLIC, JOHN Q". A single word
// comes back trimmed and without a comma, a blank field as an empty string.
std::string LastFirst(const std::string& name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::string trimmed = name.substr(first, name.find_last_not_of(' ') - first + 1);
  const std::size_t split = trimmed.rfind(' ');
  if (split == std::string::npos) return trimmed;
  return trimmed.substr(split + 1) + ", " + trimmed.substr(0, split);
}

// Gives one line of 24 quoted items for each listable record, in file order; other records leave
// no trace.
std::string DelimitedFile(const std::vector<UserRecord>& records) {
  std::string out;
  for (const UserRecord& r : records) {
    if (!r.Listable()) continue;
    // A packed date with the high byte first, unlike Word(): 7 bits of years since 1980, 4 of
    // month, 5 of day. The month's top bit is the lowest bit of `h`. Bytes 21 4F give month 8 + 2,
    // day 15 and year 1980 + 16, so "10-15-96".
    const int h = r.bytes[58], l = r.bytes[59];
    const std::string date = TwoDigits((h & 1) * 8 + (l >> 5)) + "-" + TwoDigits(l & 31) + "-" +
                             TwoDigits((1980 + (h >> 1)) % 100);
    // Indexed by the byte modulo 3, which keeps any value inside the table. As '0' is 48, a
    // multiple of 3, the digits '0' to '2' select the same entries as the values 0 to 2.
    static const char* const kGraphics[3] = {"NONE", "ASCII", "COLOR"};
    const char stored = static_cast<char>(r.bytes[52]);
    // Upper case serves only the comparison. An unknown letter is shown as stored, so 'q' gives "q
    // (Unk)".
    const char letter = stored >= 'a' && stored <= 'z' ? static_cast<char>(stored - 32) : stored;
    std::string protocol;
    switch (letter) {
      case 'A':
        protocol = "ASCII";
        break;
      case 'C':
        protocol = "CRCXmod";
        break;
      case 'K':
        protocol = "Kermit";
        break;
      case 'N':
        protocol = "None";
        break;
      case 'W':
        protocol = "WindowX";
        break;
      case 'Y':
        protocol = "Ymodem";
        break;
      case 'X':
        protocol = "Xmodem";
        break;
      case 'Z':
        protocol = "Zmodem";
        break;
      default:
        protocol = std::string(1, stored) + " (Unk)";
    }
    // Sixteen switches, low byte first; flag(8) is therefore the lowest bit of byte 57.
    const int flags = r.bytes[56] | r.bytes[57] << 8;
    auto flag = [&](int bit) { return std::string((flags >> bit) & 1 ? "T" : "F"); };
    // This byte is used twice: as a letter for a T/F item, and as the low half of the number
    // Word(48).
    const unsigned char echo = r.bytes[48];
    // The order is the column order of the file. The third item is always empty, the last call
    // keeps its blanks while name and city are trimmed, and bit 6 of the flags is not output. The
    // cap of 72 limits only upwards; smaller and negative values pass unchanged.
    const std::vector<std::string> items = {
        Trimmed(r.Name()),
        Trimmed(r.City()),
        "",
        r.LastCall(),
        Signed(r.Word(122)),
        Signed(r.Word(124)),
        date,
        Signed(r.Level()),
        kGraphics[r.bytes[53] % 3],
        protocol,
        Signed(r.Word(48)),
        Signed(std::min(r.Word(54), 72)),
        echo == 'I' || echo == 'C' || echo == 'R' ? "F" : "T",
        flag(0),
        flag(1),
        flag(2),
        (flags >> 3) & 1 ? "UPPER" : "BOTH",
        flag(4),
        flag(5),
        flag(7),
        flag(8),
        flag(9),
        flag(10),
        flag(11),
    };
    // The comma goes before each item but the first, so empty items still appear as "" and the
    // columns stay aligned.
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ",\"" : "\"") + items[i] + "\"";
    out += "\r\n";
  }
  return out;
}

// Lays out the report in file order, page by page. With no records at all it holds only the
// heading and a blank line, without a footer, because footers are written inside the loop.
std::vector<std::string> NaturalReportLines(const std::vector<UserRecord>& records) {
  const std::string heading =
      "  User Name                    City/State               Level   Last Call";
  std::vector<std::string> lines = {heading, ""};
  // The form feed is an entry of its own, so NaturalReport puts a line end after it too.
  auto footer = [&](int page) {
    lines.push_back(std::string(34, ' ') + "Page " + " " + std::to_string(page) + " ");
    lines.push_back("\f");
  };
  // `counter` is the number of the next line on the page: 3, since the heading and its blank line
  // are already there. A page is full at 60, after 57 users.
  int counter = 3, page = 1;
  for (std::size_t n = 0; n < records.size(); ++n) {
    const UserRecord& r = records[n];
    // Last by position, listable or not, so the closing footer is written even when the final
    // record is skipped.
    const bool last = n + 1 == records.size();
    if (r.Listable()) {
      lines.push_back(r.Name() + r.City() + RightAligned(r.Level(), 5) + "    " +
                      r.LastCall().substr(0, 8));
      ++counter;
    }
    // A full page gets two empty lines before its footer, while a part-filled last page gets rows
    // of 80 blanks instead.
    if (counter == 60) {
      lines.insert(lines.end(), {"", ""});
      footer(page);
      counter = 1;
      ++page;
      // The comma operator puts both the heading and the counter under the `if`. When the last
      // user fills a page exactly, no further page is begun.
      if (!last) lines.insert(lines.end(), {heading, ""}), counter = 3;
    } else if (last) {
      // One listed user leaves the counter at 4, so 56 blank rows follow before the footer.
      for (; counter < 60; ++counter) lines.push_back(std::string(80, ' '));
      footer(page);
    }
  }
  return lines;
}

std::string NaturalReport(const std::vector<UserRecord>& records) {
  std::string out;
  for (const std::string& line : NaturalReportLines(records)) out += line + "\r\n";
  return out;
}

ExpectedScreen TitleScreen(bool colourMode) {
  ExpectedScreen screen;
  screen.Backdrop();
  const bool colour = colourMode;
  // Attributes are foreground plus 16 times background, in PC colour numbers: 49 is blue on cyan,
  // 48 black on cyan, 112 black on light grey. The frame's comes first, then the text's.
  screen.Box(2, 50, ExpectedScreen::BreakLines(LogoText(), 50), colour ? 49 : 112,
             colour ? 48 : 112);
  // The colour flash ends with the logo box in dark grey, frame and all.
  if (colour) screen.Paint(2, 13, 17, 66, 8);
  return screen;
}

// Here the logo box keeps its cyan colours, whereas TitleScreen repaints it in dark grey.
ExpectedScreen FarewellScreen(bool colourMode) {
  ExpectedScreen screen;
  screen.Backdrop();
  const bool colour = colourMode;
  const int frame = colour ? 49 : 112, text = colour ? 48 : 112;
  screen.Box(2, 50, ExpectedScreen::BreakLines(LogoText(), 50), frame, text);
  screen.Box(20, 72, ExpectedScreen::BreakLines(vx::FarewellText, 72), frame, text);
  return screen;
}

void MenuBar(ExpectedScreen& screen, int choice, bool colourMode, bool cleared) {
  // White on red, or white on black in monochrome. Swapped for the chosen entry, 79 becomes 4 + 7
  // * 16 = 116, red on light grey, and 15 becomes 112.
  const int colour = colourMode ? 79 : 15;
  // The normal background as foreground, the foreground without intensity
  // as background.
  const int highlight = (colour >> 4 & 7) | (colour & 7) << 4;
  // Without `cleared`, whatever the row held before stays visible in column 80, which no entry
  // reaches.
  if (cleared) screen.Fill(25, 1, 25, 80, U' ', colour);
  const int first = choice <= 3 ? 1 : 4;
  // With a blank added on both sides, the entries of either page are 25, 26 and 28 cells wide, so
  // they adjoin exactly and end in column 79. Changing the length of a kMenu text opens a gap or
  // an overlap.
  const int columns[3] = {1, 26, 52};
  for (int i = first; i < first + 3; ++i)
    screen.Text(25, columns[i - first], std::string(" ") + kMenu[i - 1] + " ",
                i == choice ? highlight : colour);
}

void StatusLine(ExpectedScreen& screen, const std::string& spec, const Options& options,
                bool colourMode) {
  const bool colour = colourMode;
  // White, blue on light grey, and black on green for the values; monochrome uses 112 throughout.
  const int line = colour ? 127 : 112, label = colour ? 113 : 112, value = colour ? 32 : 112;
  // The fill comes first because it would wipe out the labels and values.
  screen.Fill(25, 1, 25, 80, U' ', line);
  screen.Text(25, 2, "USERFILE:", label);
  // Up to 48 characters fit between here and the F3 label in column 61; the label is drawn later
  // and covers what runs into it.
  screen.Text(25, 11, " " + spec + " ", value);
  screen.Text(25, 61, "F3:", label);
  screen.Text(25, 64, std::string{' ', options.lastFirst ? kArrowLeft : kArrowRight, ' '}, value);
  screen.Text(25, 67, "F4:", label);
  screen.Text(25, 70, options.sorted ? " S " : " N ", value);
  screen.Text(25, 73, "F5:", label);
  screen.Text(25, 76, std::string{' ', options.descending ? kArrowUp : kArrowDown, ' '}, value);
}

void ConfirmBox(ExpectedScreen& screen, const Options& options, bool colourMode) {
  std::vector<std::string> lines;
  lines.push_back(options.lastFirst ? "Output will be LAST FIRST Name order."
                                    : "Output will be FIRST LAST Name order.");
  // Both branches add two lines, so the box always has five. With its frame that makes the seven
  // rows, 10 to 16, painted at the end.
  if (options.sorted) {
    lines.push_back("Output will be in SORTED order.");
    lines.push_back(options.descending ? "Output will be in 'Z' to 'A' order."
                                       : "Output will be in 'A' to 'Z' order.");
  } else {
    lines.push_back("Output will NOT be in SORTED order.");
    lines.push_back("Output will be in NATURAL order.");
  }
  lines.push_back("IF this is *NOT* what you want...");
  lines.push_back("Press ESC - Any other Key will continue!");
  const bool colour = colourMode;
  screen.Box(10, 40, lines, colour ? 49 : 112, colour ? 48 : 112);
  // White on green replaces the colours of frame and text alike, so it must follow the box.
  if (colour) screen.Paint(10, 18, 16, 61, 47);
}

// `users` holds just this page's users, already chosen and in display order; nothing is filtered
// or sorted here. The list area, rows 3 to 22, has room for 20.
ExpectedScreen ListPage(const std::string& spec, const Options& shown,
                        const std::vector<UserRecord>& users, int page, bool sortedVariant,
                        bool colourMode) {
  const bool colour = colourMode;
  ExpectedScreen screen;
  screen.Backdrop();
  screen.Frame(2, 2, 23, 79, 3, colour ? 10 : 112);
  screen.Fill(3, 3, 22, 78, U' ', 0);
  StatusLine(screen, spec, shown, colourMode);
  screen.Text(1, 4, std::string(1, shown.lastFirst ? kArrowLeft : kArrowRight), 15);
  screen.Text(1, 16, shown.sorted ? "S" : "N", 15);
  screen.Text(1, 17, std::string(1, shown.descending ? kArrowUp : kArrowDown), 15);
  screen.Text(1, 5, " User Name ", 15).Text(1, 34, " City/State ", 15);
  screen.Text(1, 58, " Level ", 15).Text(1, 67, " Last Call ", 15);
  const int title = colour ? 79 : 15;
  // The spans match the titles just written, blanks included. The option markers in columns 4, 16
  // and 17 lie outside them and stay white on black.
  screen.Paint(1, 5, 1, 15, title).Paint(1, 34, 1, 45, title);
  screen.Paint(1, 58, 1, 64, title).Paint(1, 67, 1, 77, title);
  screen.Text(24, 34, " Page  " + std::to_string(page) + " ", 15);
  // Nine cells, enough for a one-digit page number. From page 10 on, the closing blank in column
  // 43 keeps attribute 15.
  if (colour) screen.Paint(24, 34, 24, 42, 31);
  for (std::size_t i = 0; i < users.size(); ++i) {
    const UserRecord& r = users[i];
    const int row = 3 + static_cast<int>(i);
    screen.Text(row, 5, r.Name(), 15);
    // The sorted variant gives the level one more column, which also moves the last call from
    // column 69 to 70.
    screen.Text(row, 34,
                r.City() + RightAligned(r.Level(), sortedVariant ? 6 : 5) + "      " +
                    r.LastCall().substr(0, 8),
                15);
  }
  return screen;
}

void HelpPicture(ExpectedScreen& screen, const std::string& imageFile, const std::string& spec,
                 const Options& options) {
  // The image holds a character byte and an attribute byte for each of 25 x 80 cells, after 7
  // leading bytes. Cell 81 is read at 7 + 162 = 169 and lands in row 2, column 2. Bytes beyond the
  // end of a short image count as 0.
  for (int i = 0; i < 2000; ++i) {
    const std::size_t at = 7 + 2 * static_cast<std::size_t>(i);
    const char ch = at < imageFile.size() ? imageFile[at] : '\0';
    const int attr = at + 1 < imageFile.size() ? static_cast<unsigned char>(imageFile[at + 1]) : 0;
    screen.Text(i / 80 + 1, i % 80 + 1, std::string(1, ch), attr);
  }
  // The current settings are drawn over the picture, so these calls must follow the loop.
  screen.Text(23, 11, " " + spec + " ", 32);
  screen.Text(23, 64, std::string{' ', options.lastFirst ? kArrowLeft : kArrowRight, ' '}, 32);
  screen.Text(23, 70, options.sorted ? " S " : " N ", 32);
  screen.Text(23, 76, std::string{' ', options.descending ? kArrowUp : kArrowDown, ' '}, 32);
}

void HelpTextViewer(ExpectedScreen& screen, const std::string& text, int hintAttr,
                    bool colourMode) {
  std::string hint = "         Use Arrow keys, PgUp, PgDn, or Home key.  -  Escape to end.";
  // 79 cells, which leaves column 80 of the bottom row as it was.
  hint.resize(79, ' ');
  screen.Text(25, 1, hint, hintAttr);
  // White on brown for the window; its bars are brown on light grey, or light grey on black in
  // monochrome.
  const int colour = colourMode ? 111 : 112, inverse = colourMode ? 118 : 7;
  // Built by appending because the line character takes several bytes in UTF-8 and does not fit
  // the fill constructor's single char.
  std::string across;
  for (int i = 0; i < 72; ++i) across += "═";
  screen.Glyphs(4, 4, "╔" + across + "╗", colour).Text(4, 32, "[ VX_HELP.TXT ]", colour);
  std::size_t from = 0;
  // Shows the text from its start in 15 rows; rows past its end stay blank inside the frame.
  for (int row = 5; row <= 19; ++row) {
    std::string line;
    if (from < text.size()) {
      const std::size_t cr = text.find('\r', from);
      line = text.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
      // Skips the CR and the LF after it. This may step past the end of the text, which the test
      // above catches on the next row.
      from = cr == std::string::npos ? text.size() : cr + 2;
    }
    std::string expanded;
    for (char ch : line) {
      // A tab runs to the next multiple of 8: after "ab" it adds 6 blanks, at column 0 or 8 a full
      // 8.
      if (ch == '\t')
        expanded.append(8 - expanded.size() % 8, ' ');
      else
        expanded += ch;
    }
    // Longer lines are cut at 72 cells so that the right-hand bar stays in column 77.
    expanded.resize(72, ' ');
    screen.Glyphs(row, 4, "║", colour).Text(row, 5, expanded, colour);
    // The diamond marks the position in the scroll bar, directly below the up arrow as the text is
    // at its top.
    screen.Glyphs(row, 77, row == 5 ? "↑" : row == 6 ? "♦" : row == 19 ? "↓" : "▒", inverse);
  }
  std::string bar;
  // 69 shaded cells plus two arrows and the diamond fill the 72 cells between the corners, which
  // keep the window's colour.
  for (int i = 0; i < 69; ++i) bar += "▒";
  screen.Glyphs(20, 4, "╚←♦" + bar + "→╝", colour).Paint(20, 5, 20, 76, inverse);
}

VtermSession::Env VxEnvironment(const TempDir& dir, VtermSession::Env extra) {
  // The run's own folder is its data folder too, so installed help files
  // never stand in for those a test lays out or leaves out.
  VtermSession::Env env = {
      {"VX_SOUND", "off"}, {"VX_DRIVES", "C=/;D=" + dir.Path()}, {"VX_DATA_DIR", dir.Path()}};
  // The caller's entries follow the defaults, so a name given again comes later in the list.
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

::testing::AssertionResult StartVx(VtermSession& s, const TempDir& dir,
                                   const std::vector<std::string>& args, VtermSession::Env extra) {
  // An empty working directory would make Start run the program in the current directory instead.
  if (dir.Path().empty()) return ::testing::AssertionFailure() << "no temporary directory";
  if (!s.Start(VX_BINARY, args, dir.Path(), VxEnvironment(dir, std::move(extra))))
    return ::testing::AssertionFailure() << s.Error();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MainMenuShown(VtermSession& s, int maxMs) {
  const bool shown = s.WaitForScreen(
      [&] {
        const std::string row = s.Row(25);
        for (int i = 0; i < 3; ++i)
          if (row.find(kMenu[i]) == std::string::npos) return false;
        return true;
      },
      maxMs);
  if (!shown) return ::testing::AssertionFailure() << "no main menu; screen:\n" << s.ScreenDump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FindFormShown(VtermSession& s) {
  const bool shown = s.WaitForScreen([&] {
    return s.Row(4).find("Users Name") != std::string::npos &&
           s.Text(4, 21, 33) == std::string(33, ' ') && s.Text(25, 2, 9) == "USERFILE:" &&
           s.Text(25, 73, 3) == "F5:";
  });
  if (!shown) return ::testing::AssertionFailure() << "no empty form; screen:\n" << s.ScreenDump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FatalBoxShown(VtermSession& s) {
  const bool shown = s.WaitForScreen([&] {
    for (const char* line : {"Something is amiss! A file was", "not found or the Programmer",
                             "has screwed up! Press ANY key", "to return to DOS!"})
      if (!s.ScreenHas(line)) return false;
    return true;
  });
  if (!shown)
    return ::testing::AssertionFailure() << "no FatalExit box; screen:\n" << s.ScreenDump();
  return ::testing::AssertionSuccess();
}

namespace {

// The modes a terminal has before vx starts: those of a session whose
// program changes nothing.
const termios& ModesBefore() {
  // Sampled on first use and then shared by all checks in the process. If the helper program
  // cannot be started, the modes stay zero, which HandedBack recognises by an empty c_lflag.
  static const termios modes = [] {
    VtermSession s;
    termios t{};
    if (s.Start("true", {})) {
      s.WaitExit(10000);
      if (auto m = s.SlaveModes()) t = *m;
    }
    return t;
  }();
  return modes;
}

// The parameters of every CSI sequence ending in `final` that `raw` holds,
// in order.
std::vector<std::string> CsiSequences(const std::string& raw, char final) {
  // The result leaves out the final byte but keeps intermediates: ESC [ 2 blank q gives "2 " with
  // its blank. A sequence cut off at the end of the output is ignored.
  std::vector<std::string> found;
  for (std::size_t i = 0; i + 1 < raw.size(); ++i) {
    if (raw[i] != '\x1b' || raw[i + 1] != '[') continue;
    std::size_t j = i + 2;
    // Parameters, then intermediates (a blank for DECSCUSR).
    while (j < raw.size() && raw[j] >= '0' && raw[j] <= '?') ++j;
    while (j < raw.size() && raw[j] >= ' ' && raw[j] <= '/') ++j;
    if (j < raw.size() && raw[j] == final) found.push_back(raw.substr(i + 2, j - i - 2));
  }
  return found;
}

}  // namespace

::testing::AssertionResult HandedBack(const VtermSession& s) {
  // Gathers every difference in one result instead of stopping at the first. Only unreadable modes
  // or a missing reference end the check early.
  const termios& before = ModesBefore();
  const std::optional<termios> after = s.SlaveModes();
  if (!after) return ::testing::AssertionFailure() << "the terminal's modes cannot be read";
  // A session starts with ICANON, ECHO and ISIG set, so zero can only mean that no reference was
  // obtained.
  if (before.c_lflag == 0) return ::testing::AssertionFailure() << "no reference modes";
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  auto fail = [&](const std::string& what) {
    // Turned into a failure once only; a fresh one each time would lose the messages gathered so
    // far.
    if (result) result = ::testing::AssertionFailure();
    result << what << "\n";
  };
  char buf[128];
  auto flags = [&](const char* name, tcflag_t want, tcflag_t got) {
    if (want == got) return;
    std::snprintf(buf, sizeof buf, "%s is %#o, was %#o before", name, static_cast<unsigned>(got),
                  static_cast<unsigned>(want));
    fail(buf);
  };
  flags("c_iflag", before.c_iflag, after->c_iflag);
  flags("c_oflag", before.c_oflag, after->c_oflag);
  flags("c_cflag", before.c_cflag, after->c_cflag);
  flags("c_lflag", before.c_lflag, after->c_lflag);
  for (int i = 0; i < NCCS; ++i)
    if (before.c_cc[i] != after->c_cc[i]) fail("c_cc[" + std::to_string(i) + "] changed");
  if (!s.Cursor().visible) fail("the cursor is hidden");
  if (s.AltScreen()) fail("the alternate screen is up");
  // After the last full reset of the attributes nothing is set again but
  // the default colours.
  const std::vector<std::string> sgr = CsiSequences(s.RawOutput(), 'm');
  // Ends as the index just after the last full reset: for "1", "0", "39;49" it is 2, so only
  // "39;49" is examined below. A combined "0;1" does not count as a full reset. Output without any
  // SGR passes.
  std::size_t reset = sgr.size();
  while (reset > 0 && sgr[reset - 1] != "" && sgr[reset - 1] != "0") --reset;
  if (!sgr.empty() && reset == 0) fail("the attributes were never reset");
  for (std::size_t i = reset; i < sgr.size(); ++i)
    if (sgr[i] != "39;49" && sgr[i] != "39" && sgr[i] != "49")
      fail("the attributes \"" + sgr[i] + "\" were set after the last reset");
  // A cursor shape set (DECSCUSR) was reset to the terminal's default.
  const std::vector<std::string> shapes = CsiSequences(s.RawOutput(), 'q');
  // Only the last shape matters, and a steady block ("2 ") is accepted as well as the default.
  if (!shapes.empty() && shapes.back() != "2 " && shapes.back() != "0 " && shapes.back() != " ")
    fail("the cursor shape is left at \"" + shapes.back() + "\"");
  // Application cursor keys (?1h) switched off again (?1l) afterwards.
  const std::string& raw = s.RawOutput();
  // The last occurrences are compared, so repeated switching is fine as long as it ends with off.
  // A program that never switched the mode on passes.
  const std::size_t on = raw.rfind("\x1b[?1h"), off = raw.rfind("\x1b[?1l");
  if (on != std::string::npos && (off == std::string::npos || off < on))
    fail("the cursor keys are left in application mode");
  return result;
}

::testing::AssertionResult OnlyTerminalControls(const std::string& raw) {
  // Walks the output one character at a time and reports the offset of the first byte that breaks
  // a rule.
  for (std::size_t i = 0; i < raw.size();) {
    const auto b = static_cast<unsigned char>(raw[i]);
    const std::size_t at = i;
    if (b < 0x80) {
      // Of the control bytes only ESC, CR, LF, backspace and tab pass. BEL fails too, even where
      // it would end an escape sequence.
      const bool allowed =
          b >= 0x20 ? b != 0x7F : b == 0x1B || b == '\r' || b == '\n' || b == '\b' || b == '\t';
      if (!allowed)
        return ::testing::AssertionFailure()
               << "control byte " << static_cast<int>(b) << " at " << at;
      ++i;
      continue;
    }
    // The lead byte's top bits give the length. Stray continuation bytes and leads from F8 up give
    // 0, and a character cut off at the end fails as well.
    const int len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > raw.size())
      return ::testing::AssertionFailure()
             << "byte " << static_cast<int>(b) << " at " << at << " is no UTF-8";
    // The lead byte gives its low bits and each further byte adds six: E2 95 90 becomes U+2550.
    char32_t cp = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(raw[i + static_cast<std::size_t>(k)]);
      if ((c >> 6) != 2) return ::testing::AssertionFailure() << "broken UTF-8 at " << at;
      cp = (cp << 6) | (c & 0x3F);
    }
    // C1 controls are well-formed two-byte UTF-8, C2 80 to C2 9F, so they show up only after
    // decoding. U+009B, for one, is CSI in a single character.
    if (cp >= 0x80 && cp <= 0x9F)
      return ::testing::AssertionFailure() << "C1 control U+" << std::hex
                                           << static_cast<unsigned>(cp) << " at " << std::dec << at;
    i += static_cast<std::size_t>(len);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
