#include "tools/find_user.h"

#include <cstdint>
#include <string_view>

#include "listings/output_options.h"
#include "platform/ascii.h"
#include "platform/file_services.h"
#include "platform/key.h"
#include "tools/user_detail_form.h"
#include "ui/attributes.h"
#include "ui/field_editor.h"
#include "ui/hot_key_trap.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/timing.h"
#include "ui/warning.h"
#include "userfile/user_fields.h"
#include "userfile/user_file_reader.h"
#include "userfile/user_search.h"

namespace vx {

namespace {

constexpr int kFormWidth = 66;
// The message box of the form spans these rows and columns.
constexpr int kFormTop = 2, kFormBottom = 22, kFormLeft = 5, kFormRight = 74;
// The "Users Name" box of the detail form, where the name is typed and the
// name found is shown.
const UserFieldEntry& kNameField = FieldEntry(UserField::UserName);
const int kNameRow = kNameField.box.row, kNameLeft = kNameField.box.first,
          kNameRight = kNameField.box.last;

constexpr int kWarningWidth = 30;
// Two code-255 characters indent the first line; the blanks place the
// break after "found!".
const std::string kNotFoundText = "\xFF\xFF" + std::string(kNoUserFoundText) + " ";
constexpr int kWarningTop = 21;
constexpr int kWarningTicks = 75;

// The name typed into the empty form's name box, trailing blanks removed.
// The field editor is called again after every key that ends it but Enter
// and Esc, from where the cursor was left.
std::string TypedName() {
  SetColours(colour::Black, colour::BrightWhite);
  SetCursor(kNameRow, 1);
  std::string text;
  int exitCode = 0;
  do {
    FieldEditor(text, kNameLeft, kNameRight, exitCode);
  } while (exitCode != kEnter && exitCode != kEsc);
  SetColours(colour::BrightWhite, colour::Black);
  return text;
}

}  // namespace

void FindUser(const std::string& userFileSpec, const OutputOptions& options, UserRecord& record,
              std::string& result, const ColourScheme& scheme) {
  // The option keys would change what the status line says while it is up.
  SwitchOptionKeys(false);
  StatusLine(userFileSpec, options, scheme);

  // The form of the previous search goes, and the empty form comes up.
  MessageBox("", kFormWidth, scheme);
  SetCursor(kFormTop, 3);
  MessageBox(UserDetailFormText(), kFormWidth, scheme);
  if (scheme.ColourMode)
    PaintRegion(kFormTop, kFormLeft, kFormBottom, kFormRight, kBrightWhiteOnBlue);

  const std::string typed = TypedName();
  if (typed.empty()) {
    SwitchOptionKeys(true);
    return;
  }
  const std::string searchName = SearchName(typed);

  const int handle = OpenUserFile(userFileSpec, scheme);
  const std::int64_t count = UserFileRecordCount(handle, scheme);
  for (std::int64_t n = 1; n <= count; ++n) {
    ReadUserRecord(handle, n, record, scheme);
    if (MatchesSearchName(record, searchName)) {
      SetCursor(kNameRow, kNameLeft);
      PrintText(kNameField.formText(record), false);
      ShowUserDetail(record, n, result);
      if (result == "OK") {
        result.clear();
        FileClose(handle);
        SwitchOptionKeys(true);
        return;
      }
    }
    StepBoundary();  // F1 and F10 stay on while a long file is searched
  }
  FileClose(handle);
  NoUserFound(scheme);
  SwitchOptionKeys(true);
}

void NoUserFound(const ColourScheme& scheme) {
  SoundWarning();
  PaintWarning({kNameRow, kNameLeft, kNameRow, kNameRight}, scheme);
  SetCursor(kWarningTop, 1);
  ShowWarningBox(kNotFoundText, kWarningWidth, scheme);
  WaitTicks(kWarningTicks);
  CloseMessageBox(scheme);
}

}  // namespace vx
