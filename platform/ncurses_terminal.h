// The real terminal: ncursesw on stdin/stdout, drawing the 80x25 screen at
// the terminal's top left on its normal screen (not the alternate one), so
// that whatever the program leaves on the screen stays there after exit.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/key_mapping.h"
#include "platform/terminal.h"

namespace vx {

// What RegisterKeySequences taught ncurses: the code each sequence now
// reports, and the codes that are not fixed ncurses keys with their PC key.
struct KeyRegistration {
  std::map<std::string, int> codes;
  DynamicKeyTable dynamicKeys;
};

// Teaches the current ncurses screen the extra key sequences and terminfo
// key capabilities, reusing the code a sequence already has; needs newterm.
KeyRegistration RegisterKeySequences();

class NcursesTerminal : public Terminal {
 public:
  // Takes the terminal over: locale, raw keys without echo, colours, key
  // sequences, and the guard that restores it on every way out. With
  // `monochrome` it draws as a monochrome adapter even on a colour
  // terminal. Throws std::runtime_error when stdin/stdout is no terminal
  // or TERM is unknown or names a type without cursor addressing (dumb).
  static std::unique_ptr<NcursesTerminal> Open(bool monochrome = false);

  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;
  ~NcursesTerminal() override;  // Shutdown()

  // Gives the terminal back: original modes, normal attributes, a visible
  // cursor of the usual shape where the program last put it, the screen
  // as the program left it. With newLineBelow the cursor goes instead to
  // the start of a new line under the program's screen (the terminal
  // scrolls when it has no row below), so that a message written next is
  // read there and covers none of the screen. Safe to call more than once.
  void Shutdown(bool newLineBelow = false);

  int AdapterCode() override;
  void Present(const ScreenImage& image) override;
  std::optional<Key> ReadInput(Clock& clock, Tick deadline) override;
  void Bell() override;

 private:
  enum class ColourMode { Sixteen, Eight, Mono };

  NcursesTerminal() = default;
  void Start(bool monochrome);
  void SetUpColours(bool monochrome);
  void Paint();
  void PaintTooSmall();
  void PutCell(int row, int column, const Cell& cell);
  void UpdateCursor(const CursorState& cursor);
  void Repaint();
  bool StartNcursesBounded();
  static void ReportedSize(int& height, int& width);
  void FollowTerminalSize();
  int BottomRow() const;
  std::string RestoreSequence(int row, int column) const;

  bool active_ = false;
  int terminalRows_ = 0;  // as the terminal reports them, unbounded; 0 unknown
  ColourMode colourMode_ = ColourMode::Mono;
  int adapterCode_ = 1;
  DynamicKeyTable dynamicKeys_;
  ScreenImage image_{};  // the latest image given to Present
  bool haveImage_ = false;
  ScreenImage shown_{};                     // what the terminal shows of it
  bool shownValid_ = false;                 // false: the next paint redraws every cell
  int cursorVisibility_ = -1;               // as last given to curs_set; -1 not yet
  int cursorShape_ = -1;                    // the DECSCUSR shape last sent; -1 none
  const char* setCursorShape_ = nullptr;    // terminfo Ss, if any
  const char* resetCursorShape_ = nullptr;  // terminfo Se, if any
};

}  // namespace vx
