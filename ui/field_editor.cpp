#include "ui/field_editor.h"

#include <algorithm>
#include <string_view>

#include "ui/display_adapter.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace vx {

namespace {

// One call's edit: the buffer, exactly the field's length, and the row
// and first column the field was opened on.
struct Field {
  std::string buf;
  int row;
  int left;

  int Length() const { return static_cast<int>(buf.size()); }
  int ColumnOf(int p) const { return left + p - 1; }

  // Writes buf[first..last] (positions) with the teletype output at the
  // field's cells, in the current colours. A field that reaches column 80
  // gets its cell there written in place: the teletype write would move the
  // cursor to column 1 of the next row (and scroll the window on its last
  // row), so instead the cursor stays on column 80, and the next call finds
  // it on the field's last position as it would anywhere else. Cells left of
  // column 1 or right of column 80 are not shown; the buffer keeps them.
  void Write(int first, int last) const {
    int col = ColumnOf(first);
    if (col < 1) {
      first += 1 - col;
      col = 1;
    }
    last = std::min(last, first + (kScreenColumns - col));
    if (first > last) return;
    std::string_view part(buf.data() + first - 1, static_cast<std::size_t>(last - first + 1));
    SetCursor(row, col);
    if (ColumnOf(last) < kScreenColumns) {
      PrintText(part, false);
      return;
    }
    PrintText(part.substr(0, part.size() - 1), false);
    PrintAtCursor(part.substr(part.size() - 1), TeletypeAttribute());
  }
  void WriteFrom(int p) const { Write(p, Length()); }

  // Buf from p on moves one place left; a blank comes in at the end.
  void PullLeft(int p) {
    buf.erase(static_cast<std::size_t>(p - 1), 1);
    buf.push_back(' ');
  }
};

// A one-character key gives its code; an extended key minus its scan code.
int KeyCode(const Key& key) {
  if (IsExtended(key)) return -ScanOf(key);
  return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

// The bottom scan line of the character cell: 14-line cells on the
// monochrome adapter, 8-line cells on colour adapters.
int CursorBottom() { return AdapterCode() == 1 ? 12 : 7; }

}  // namespace

void FieldEditor(std::string& text, int leftCol, int rightCol, int& exitCode) {
  const int length = std::max(rightCol - leftCol + 1, 0);
  Field field{text.substr(0, static_cast<std::size_t>(length)), CursorRow(), leftCol};
  field.buf.resize(static_cast<std::size_t>(length), ' ');

  // A field of no cells has nothing to edit: the next key only ends the call.
  if (length == 0) {
    SetCursor(std::nullopt, leftCol, true);
    exitCode = KeyCode(PollKey());
    text.clear();
    return;
  }

  int p = std::clamp(CursorColumn() - leftCol + 1, 1, length);
  bool insert = false;
  field.WriteFrom(1);

  // Every placement names the field's row, so the edit never drifts to
  // another row whatever the writes did to the cursor.
  for (;;) {
    SetCursor(field.row, field.ColumnOf(p), true);
    const Key key = PollKey();
    const int k = KeyCode(key);
    exitCode = k;

    if (k == kBackspace) {
      --p;
      SetCursor(field.row, field.ColumnOf(p), false);
      if (p > 0) {
        if (insert)
          field.PullLeft(p);
        else
          field.buf[static_cast<std::size_t>(p - 1)] = ' ';
        field.WriteFrom(p);
      }
    } else if (k >= 32 && k <= 254) {
      SetCursor(std::nullopt, std::nullopt, false);
      if (insert) {
        field.buf.insert(static_cast<std::size_t>(p - 1), 1, static_cast<char>(k));
        field.buf.pop_back();
        field.WriteFrom(p);
      } else {
        field.buf[static_cast<std::size_t>(p - 1)] = static_cast<char>(k);
        field.Write(p, p);
      }
      ++p;
    } else if (k == -scan::Left) {
      --p;
    } else if (k == -scan::Right) {
      ++p;
    } else if (k == -scan::Home) {
      p = 1;
    } else if (k == -scan::End) {
      const std::size_t lastUsed = field.buf.find_last_not_of(' ');
      p = lastUsed == std::string::npos ? 1 : static_cast<int>(lastUsed) + 2;
      p = std::min(p, length);
    } else if (k == -scan::Ins) {
      insert = !insert;
      const int bottom = CursorBottom();
      SetCursor(std::nullopt, std::nullopt, std::nullopt, insert ? bottom / 2 : bottom - 1, bottom);
    } else if (k == -scan::Del) {
      field.PullLeft(p);
      SetCursor(std::nullopt, std::nullopt, false);
      field.WriteFrom(p);
    } else {
      break;  // Enter, Esc and every other key end the edit for the caller
    }
    if (p < 1 || p > length) break;
  }

  const std::size_t end = field.buf.find_last_not_of(' ');
  text = end == std::string::npos ? std::string() : field.buf.substr(0, end + 1);
}

}  // namespace vx
