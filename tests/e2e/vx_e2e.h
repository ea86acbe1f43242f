// What the end-to-end walks of the real vx share: a working directory of
// their own for each run, user files built or read record by record, the
// program's screens drawn from their plain rules (title, menu, status
// line, confirmation, listing pages, farewell), the bytes of the export and
// of the report worked out from the records, and the checks that the
// terminal was handed back usable.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <array>
#include <string>
#include <vector>

#include "expected_screen.h"
#include "vterm_session.h"

#ifndef VX_BINARY
#error "VX_BINARY must name the vx executable"
#endif

namespace e2e {

// Safety nets only: nothing is measured against them.
constexpr int kMenuWaitMs = 60000;  // the title takes about 10 s
constexpr int kStepWaitMs = 30000;  // one step of a walk, backdrops included
constexpr int kExitWaitMs = 40000;  // the farewell takes about 7 s

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string Host(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// One 128-byte user record and the fields the tools read from it.
struct UserRecord {
  std::array<unsigned char, 128> bytes{};

  std::string Text(int offset, int width) const;
  int Word(int offset) const;  // signed 16-bit, low byte first
  std::string Name() const { return Text(0, 31); }
  std::string City() const { return Text(62, 24); }
  std::string LastCall() const { return Text(105, 14); }
  int Level() const { return Word(46); }
  // Not the NEWUSER placeholder and a level above 0.
  bool Listable() const;
  void SetName(const std::string& name);  // cut or blank-padded to 31
};

// A record with these fields, blanks in the other texts and zeros elsewhere.
UserRecord MakeUser(const std::string& name, int level, const std::string& city,
                    const std::string& lastCall);
std::vector<UserRecord> ReadUserFile(const std::string& path);
std::string UserFileBytes(const std::vector<UserRecord>& records);

// The last word first: "JOHN Q ADAMS" gives "ADAMS, JOHN Q".
std::string LastFirst(const std::string& name);

// The three output options as the listings read them.
struct Options {
  bool lastFirst = false;   // F3 "ON"
  bool sorted = false;      // F4 "ON"
  bool descending = false;  // F5 "ON"
};

// VX_DEL.TXT for these records: one line of 24 quoted items per listable
// record, in file order.
std::string DelimitedFile(const std::vector<UserRecord>& records);
// The printed report of these records in natural order with names as
// stored: pages of 57 users with heading, footer and form feed.
std::string NaturalReport(const std::vector<UserRecord>& records);
// The same report as its lines, each without its CR LF (the form feed is
// a line of its own), so that bytes of data can never read as line ends.
std::vector<std::string> NaturalReportLines(const std::vector<UserRecord>& records);

// The program's screens take its ColourMode: true for the colour scheme,
// false for the monochrome one ("/B", NO_COLOR or a monochrome adapter).
//
// The screen after the title: the backdrop with the logo box (in dark grey
// after the colour flash, in the scheme's colours in monochrome).
ExpectedScreen TitleScreen(bool colourMode);
// The farewell: the backdrop, the logo box and the farewell box.
ExpectedScreen FarewellScreen(bool colourMode);
// The main menu on row 25 with entry `choice` highlighted, on the page
// that holds it; `cleared` when a page change cleared the row first.
void MenuBar(ExpectedScreen& screen, int choice, bool colourMode, bool cleared = false);
// Row 25 with the user file and the option indicators.
void StatusLine(ExpectedScreen& screen, const std::string& spec, const Options& options,
                bool colourMode);
// The confirmation box the listings, the report and the export show.
void ConfirmBox(ExpectedScreen& screen, const Options& options, bool colourMode);
// A page of the on-screen listing: the frame, the row-1 heading with the
// indicators, the users (names as shown), the footer and the status line.
ExpectedScreen ListPage(const std::string& spec, const Options& shown,
                        const std::vector<UserRecord>& users, int page, bool sortedVariant,
                        bool colourMode);

// The help picture (F1): the 2000 cells of a VX172B.001 after its 7-byte
// header (black where the file has none), with the user file and the three
// indicators on row 23 in black on green.
void HelpPicture(ExpectedScreen& screen, const std::string& imageFile, const std::string& spec,
                 const Options& options);
// The help text (F10) in its 72x15 viewer at row 4, column 4, its first
// fifteen lines shown (lines end at CR, the byte after it skipped; tabs to
// the next multiple of 8), and the hint on row 25 in `hintAttr`, the
// teletype colours of the moment.
void HelpTextViewer(ExpectedScreen& screen, const std::string& text, int hintAttr, bool colourMode);

// The environment of a run: drive D is the working directory (so VX.CFG
// names the user file as "D:\USERS"), which is also the data folder of the
// help files, sound off, plus `extra`.
VtermSession::Env VxEnvironment(const TempDir& dir, VtermSession::Env extra = {});
// Starts vx in `dir` with the tune silenced ("x OFF") unless `args` say else.
::testing::AssertionResult StartVx(VtermSession& s, const TempDir& dir,
                                   const std::vector<std::string>& args = {"x", "OFF"},
                                   VtermSession::Env extra = {});

// Waits for the main menu's first page, all three entries of it on row 25
// (the program waits for a key once it is drawn); fails with the screen.
::testing::AssertionResult MainMenuShown(VtermSession& s, int maxMs = kMenuWaitMs);
// Waits for the find tool's empty form: the label with a blank name field
// on row 4 and the whole status line on row 25.
::testing::AssertionResult FindFormShown(VtermSession& s);
// Waits for FatalExit's box, all four lines of its text.
::testing::AssertionResult FatalBoxShown(VtermSession& s);

// The terminal is as a shell expects it: every mode the program changed is
// back as it was before the start, the cursor shows, the attributes are
// reset, the cursor keys are in normal mode and the normal screen is up.
::testing::AssertionResult HandedBack(const VtermSession& s);

// No byte of the output is a control character that could only have come
// from data (NUL, BEL, the C1 controls, ...): the terminal's own sequences
// start with ESC, and text moves with CR, LF, BS and TAB alone. The output
// is also valid UTF-8.
::testing::AssertionResult OnlyTerminalControls(const std::string& raw);

}  // namespace e2e
