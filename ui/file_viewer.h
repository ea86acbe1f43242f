// A read-only view of a text file in a framed window whose top left corner
// is the cursor: line by line, page by page and column by column, with
// scroll bars whose markers show the position. Only the visible lines are
// held in memory, each up to its first kLongestViewedLine columns (tabs
// expanded; the rest of a longer line is read past but not kept, so one
// enormous line costs no more memory than a short one); moving back
// re-reads lines at their recorded starts. Esc closes it and puts back what
// the window covered.
#pragma once

#include <functional>
#include <string>

namespace vx {

// fileName: trimmed of blanks and capitalised on entry (the caller's text
// changes too). width x height: the text area. colour: frame and text.
// Returns at once, leaving the frame drawn, when the file cannot be opened.
void FileViewer(std::string& fileName, int width, int height, int colour);
// The same for the file that `open` opens through the file services (a
// handle, or -1 with FileErrorNumber set), fileName naming it in the frame
// only: for files the program finds itself, such as its help text.
void FileViewer(std::string& fileName, int width, int height, int colour,
                const std::function<int()>& open);

// The columns of a line the viewer holds; Right goes no further.
inline constexpr int kLongestViewedLine = 32767;

}  // namespace vx
