// Screen services over the program's one 80x25 cell buffer. Rows and
// columns count from 1. An attribute of -1 (255) keeps the attributes
// already on screen. Region services never scroll nor move the cursor;
// writes that fall outside the screen are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell.h"

namespace vx {

// The buffer itself, for the adapters and for tests that read the screen.
ScreenImage& Screen();
// True when the buffer changed since the last MarkPresented.
bool ScreenDirty();
void MarkScreenChanged();
void MarkPresented();
// Puts the buffer, cursor, colours and window back to their start values.
void ResetScreen();

// Writes `text` from the cursor (or row, col), cell after cell along the
// screen; the cursor does not move.
void PrintAtCursor(std::string_view text, int attr);
void PrintAt(std::string_view text, int attr, int row, int col);

// Entries list[first..first+count-1], one per row down from the cursor,
// each the `width` characters from `firstChar` (1-based), blank-padded.
void PrintColumn(const std::vector<std::string>& list, int first, int count, int firstChar,
                 int width, int attr);

void PaintRegion(int top, int left, int bottom, int right, int attr);

using RegionBuffer = std::vector<Cell>;
RegionBuffer SaveRegion(int top, int left, int bottom, int right);
void RestoreRegion(int top, int left, int bottom, int right, const RegionBuffer& buffer);

void ClearRegion(int top, int left, int bottom, int right, int attr);
// Blanks from the cursor to column 80 of its row.
void ClearToRowEnd(int attr);

// Styles 1-4 as on the PC (3: ╒═╕│╘╛); any other value draws that code all round.
void DrawFrame(int top, int left, int bottom, int right, int style, int attr);

// Copies the rectangle from a full-screen image (80 cells a row, cell
// number (row-1)*80 + (col-1) + offset) to the same place on screen.
void ShowImageRegion(int top, int left, int bottom, int right, const std::vector<Cell>& image,
                     int offset = 0);

// Any argument may be omitted. start and stop are scan lines.
void SetCursor(std::optional<int> row, std::optional<int> col,
               std::optional<bool> visible = std::nullopt, std::optional<int> start = std::nullopt,
               std::optional<int> stop = std::nullopt);
int CursorRow();
int CursorColumn();

// Teletype output: the current colours, the text window, wrapping and
// scrolling. Every byte shows as its CP437 glyph; none acts as a control.
void SetColours(int foreground, int background);
void PrintText(std::string_view text, bool endLine);
void SetTextWindow(int top, int bottom);
void SetTextWindow();  // the whole screen
// Clears the text window in the current colours; cursor to its top left.
void ClearScreen();
int TextWindowTop();
int TextWindowBottom();
int TeletypeAttribute();

int ScreenRows();

int MakeAttribute(int foreground, int background);
void SplitAttribute(int attr, int& foreground, int& background);

// There is no mouse on a terminal: these have no effect.
void MouseReset();
void MouseShow();
void MouseHide();
void MouseLimit(int top, int left, int bottom, int right);

// Reads the screen back (tests and diagnostics): the characters of a row
// from col for len cells, and one cell's attribute.
std::string ScreenText(int row, int col = 1, int len = 80);
int ScreenAttr(int row, int col);

}  // namespace vx
