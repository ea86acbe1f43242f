// A read-only view of a text file in a framed window whose top left corner
// is the cursor: line by line, page by page and column by column, with
// scroll bars whose markers show the position. Only the visible lines are
// held in memory; moving back re-reads lines at their recorded starts.
// Esc closes it and puts back what the window covered.
#pragma once

#include <string>

namespace vx {

// fileName: trimmed of blanks and capitalised on entry (the caller's text
// changes too). width x height: the text area. colour: frame and text.
// Returns at once, leaving the frame drawn, when the file cannot be opened.
void FileViewer(std::string& fileName, int width, int height, int colour);

}  // namespace vx
