#include "cli/record_formats.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "cli/record_filter.h"
#include "cli/text_encoding.h"
#include "platform/ascii_words.h"
#include "userfile/user_field_table.h"

namespace vx::cli {

namespace {

// The most bytes a decimal number up to 64 bits takes, sign included.
constexpr std::size_t kLongestNumber = 20;
// The most a CSV item takes after its comma: an export text in its longest
// form, every byte of it a doubled quote at worst, between quotes.
constexpr std::size_t kLongestCsvText = 2 * kLongestExportText * kLongestTextOfByte + 2;
// The record number, the fields, the two stored date texts and CR LF.
constexpr std::size_t kLongestCsvRow =
    kLongestNumber + (kUserFieldCount + 2) * (1 + kLongestCsvText) + 2;
static_assert(kLongestCsvText >= kLongestIsoLastCall);
// Every text is tested where it was written, reading up to eight bytes
// from its start: the row's room for the item holds them.
static_assert(kLongestCsvText >= 8);

// The text fields whose export text is always printable ASCII with no
// comma or double quote, whatever the record holds: the password's place
// (always empty), the subscription date (digits and dashes) and the
// graphics mode (one of three words). They are written with no test.
constexpr bool AlwaysPlain(UserField field) {
  return field == UserField::Password || field == UserField::SubscriptionDate ||
         field == UserField::Graphics;
}

// The suffix of the name of a date's text as stored, beside the date in
// ISO 8601 form: LastCallText, SubscriptionDateText.
constexpr std::string_view kStoredTextSuffix = "Text";
// A JSON line: its members, each a key of at most 24 characters with its
// quotes, comma and colon and a number or a date, and its texts, six bytes
// a byte at worst, between quotes.
constexpr std::size_t kJsonMembers = 42;
constexpr std::size_t kJsonTexts = 10;
constexpr std::size_t kJsonMemberRoom = 28 + kLongestNumber;
constexpr std::size_t kLongestJsonLine =
    kJsonMembers * kJsonMemberRoom + kJsonTexts * (6 * kLongestExportText + 2) + 4;

char* Put(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Where the text fields whose export text is their stored bytes, trailing
// blanks gone or not, lie in the record; a width of 0 for every other
// field.
struct StoredPlace {
  std::size_t offset = 0;
  std::size_t width = 0;
};
constexpr StoredPlace StoredPlaceOf(UserField field) {
  switch (field) {
    case UserField::UserName:
      return {field_offset::UserName, UserNameWidth};
    case UserField::CityState:
      return {field_offset::CityState, CityStateWidth};
    case UserField::LastCall:
      return {field_offset::LastCall, LastCallWidth};
    default:
      return {};
  }
}

// How a text goes into a CSV row: as it is; between quotes as it is (a
// comma in it, or as stored also a CR or an LF); or converted and quoted
// byte by byte.
enum class CsvText { Plain, QuotedAsIs, Converted };

// The same told from a stored field of `Width` bytes as a whole, a word
// at a time with no test between words: its trailing blanks pass every
// test, so the field tells the same as its text without them. Trailing
// NULs, which the UTF-8 form trims too, fail the test and only send the
// text the long way, which converts what is left of it. A word's test may
// flag a byte after one it rightly flags, never a byte alone, so each
// answer is exact.
template <std::size_t Width>
CsvText CsvTextOfStored(const char* stored, TextForm form) {
  static_assert(Width >= 8);
  using namespace ascii_words;
  std::uint64_t needsQuotes = 0;
  std::uint64_t notAsIs = 0;
  const auto test = [&](std::uint64_t word) {
    if (form == TextForm::Bytes) {
      needsQuotes |= MaybeEqual(word, ',') | MaybeEqual(word, '\r') | MaybeEqual(word, '\n');
      notAsIs |= MaybeEqual(word, '"');
    } else {
      needsQuotes |= MaybeEqual(word, ',');
      notAsIs |= NotPrintable(word) | MaybeEqual(word, '"');
    }
  };
  for (std::size_t at = 0; at + 8 <= Width; at += 8) test(Word(stored + at));
  if constexpr (Width % 8 != 0) test(Word(stored + Width - 8));
  if (notAsIs != 0) return CsvText::Converted;
  return needsQuotes != 0 ? CsvText::QuotedAsIs : CsvText::Plain;
}

// A text of the row, `size` bytes at `out`, after its comma, as `how`
// says; returns the end. Only a text to convert is copied once more.
char* FinishCsvText(char* out, std::size_t size, CsvText how, TextForm form) {
  if (how == CsvText::Plain) return out + size;
  if (how == CsvText::QuotedAsIs) {
    // A comma in it (a city and state, most often; as stored also a CR
    // or an LF): the text moves one byte on and gets its quotes where it
    // stands.
    std::memmove(out + 1, out, size);
    out[0] = '"';
    out[size + 1] = '"';
    return out + size + 2;
  }
  char stored[kLongestExportText];
  std::memcpy(stored, out, size);
  char converted[kLongestExportText * kLongestTextOfByte];
  const char* convertedEnd = PutText(converted, {stored, size}, form);
  return PutCsvField(out, {converted, static_cast<std::size_t>(convertedEnd - converted)});
}

// A text field's export text as a CSV item after its comma, without its
// trailing blanks (and in UTF-8 its trailing NULs), in the form asked for
// and quoted where it needs it. The text is written in place. A text that
// is its stored bytes is told from the stored field; any other is tested
// where it was written.
template <std::size_t I>
char* PutCsvText(char* out, const UserRecord& record, TextForm form) {
  constexpr const UserFieldEntry& field = field_table::kFields[I];
  const char* end = field.putExport(out, record);
  const std::size_t size =
      TrimmedText(std::string_view(out, static_cast<std::size_t>(end - out)), form).size();
  constexpr StoredPlace place = StoredPlaceOf(field.field);
  if constexpr (place.width != 0) {
    const char* stored = reinterpret_cast<const char*>(record.bytes.data()) + place.offset;
    return FinishCsvText(out, size, CsvTextOfStored<place.width>(stored, form), form);
  } else {
    // The row's room goes on past the text, so even a short text is
    // tested a word at once.
    const std::string_view text(out, size);
    if (form == TextForm::Bytes ? !CsvNeedsQuotesInRoom(text) : CsvPlainInRoom(text))
      return out + size;
    return FinishCsvText(
        out, size, CsvQuotableAsIs(text, form) ? CsvText::QuotedAsIs : CsvText::Converted, form);
  }
}

// A CSV item after its comma: a number in plain decimal, a date in ISO
// 8601 form (digits, dashes, a blank and a colon: nothing to quote) or
// nothing when the record holds no real day, any other text as
// PutCsvText writes it. A yes/no field's text is one of its fixed words
// ("T", "F", "UPPER", "BOTH"), which need nothing; nor do the texts
// AlwaysPlain names.
template <std::size_t I>
char* PutCsvItem(char* out, const UserRecord& record, TextForm form) {
  constexpr const UserFieldEntry& field = field_table::kFields[I];
  *out++ = ',';
  if constexpr (field.kind == FieldKind::Number) {
    return PutDecimal(out, static_cast<long long>(field.number(record)));
  } else if constexpr (field.field == UserField::LastCall) {
    return PutIsoLastCall(out, LastCall(record));
  } else if constexpr (field.field == UserField::SubscriptionDate) {
    return PutIsoPackedDate(out, SubscriptionDate(record));
  } else if constexpr (field.kind == FieldKind::YesNo || AlwaysPlain(field.field)) {
    return field.putExport(out, record);
  } else {
    return PutCsvText<I>(out, record, form);
  }
}

template <std::size_t... I>
char* PutCsvItems(char* out, const UserRecord& record, TextForm form, std::index_sequence<I...>) {
  ((out = PutCsvItem<I>(out, record, form)), ...);
  return out;
}

// A member's key as the line writes it, `,"Name":`, built when this is
// compiled and written as one copy of its fixed room: the line's room
// holds the bytes past the key, which the value overwrites.
struct JsonKey {
  std::array<char, 32> text{};
  std::size_t size = 0;
};
static_assert(sizeof(JsonKey::text) <= kJsonMemberRoom, "a member's room holds its key's copy");

constexpr JsonKey JsonKeyOf(std::string_view name, std::string_view suffix = {}) {
  JsonKey key;
  std::size_t n = 0;
  key.text[n++] = ',';
  key.text[n++] = '"';
  for (const char ch : name) key.text[n++] = ch;
  for (const char ch : suffix) key.text[n++] = ch;
  key.text[n++] = '"';
  key.text[n++] = ':';
  key.size = n;
  return key;
}

constexpr JsonKey KeyOfField(UserField field, std::string_view suffix = {}) {
  return JsonKeyOf(field_table::kFields[static_cast<std::size_t>(field)].name, suffix);
}

char* PutJsonKey(char* out, const JsonKey& key) {
  std::memcpy(out, key.text.data(), key.text.size());
  return out + key.size;
}

// The eight bytes at `text`, as a word.
constexpr std::uint64_t WordOf(const char (&text)[9]) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i)
    word = word << 8 |
           static_cast<unsigned char>(text[std::endian::native == std::endian::little ? i : 7 - i]);
  return word;
}

// "true" or "false" with no branch (a record's flags are a branch guessed
// wrong half the time): a word holding either is chosen by a mask and
// written whole, and the end is where its word ends. The line's room
// holds the bytes after it, which the next member overwrites.
char* PutJsonBool(char* out, const JsonKey& key, bool value) {
  out = PutJsonKey(out, key);
  constexpr std::uint64_t kTrue = WordOf("true    "), kFalse = WordOf("false   ");
  const std::uint64_t set = 0 - static_cast<std::uint64_t>(value);
  const std::uint64_t word = (kTrue & set) | (kFalse & ~set);
  std::memcpy(out, &word, 8);
  return out + 5 - static_cast<int>(value);
}

// A date in ISO 8601 form after its key, as `put` writes it at the place
// given (PutIsoLastCall, PutIsoPackedDate), between quotes; null when it
// writes nothing, for a date that is no real day.
template <typename PutIso>
char* PutJsonDate(char* out, const JsonKey& key, PutIso put) {
  out = PutJsonKey(out, key);
  char* const text = out + 1;
  char* const end = put(text);
  if (end == text) return Put(out, "null");
  *out = '"';
  *end = '"';
  return end + 1;
}

// Set where a byte of the word cannot stand in a JSON string as it is:
// not printable ASCII, a double quote or a backslash. A blank passes.
std::uint64_t JsonNotPlain(std::uint64_t word) {
  using namespace ascii_words;
  return NotPrintable(word) | MaybeEqual(word, '"') | MaybeEqual(word, '\\');
}

// True when a stored field of `Width` bytes, as a whole, stands in a JSON
// string as it is, tested a word at a time with no test between words: its
// trailing blanks pass, so its text without them does too. Trailing NULs,
// which the text loses too, fail and only send it the long way.
template <std::size_t Width>
bool JsonStoredIsPlain(const char* stored) {
  static_assert(Width >= 8);
  std::uint64_t flagged = 0;
  for (std::size_t at = 0; at + 8 <= Width; at += 8)
    flagged |= JsonNotPlain(ascii_words::Word(stored + at));
  if constexpr (Width % 8 != 0) flagged |= JsonNotPlain(ascii_words::Word(stored + Width - 8));
  return flagged == 0;
}

// A text of `size` bytes at `text`, just past its opening quote, made a
// JSON string: closed where it stands when `plain`, else written again
// from a copy, escaped and converted. Returns the end.
char* FinishJsonText(char* text, std::size_t size, bool plain) {
  if (plain) {
    text[size] = '"';
    return text + size + 1;
  }
  char copy[kLongestExportText];
  std::memcpy(copy, text, size);
  return PutJsonString(text - 1, {copy, size});
}

// A text field's export text as a JSON string under `key`, trimmed as
// every text is and written in place, as a CSV item is: the texts of fixed
// words (AlwaysPlain) with no test, a stored text told from its stored
// field, any other tested a word at a time where it was written (the
// line's room holds eight bytes past it).
template <UserField F>
char* PutJsonText(char* out, const JsonKey& key, const UserRecord& record) {
  constexpr const UserFieldEntry& entry = field_table::kFields[static_cast<std::size_t>(F)];
  static_assert(entry.field == F && entry.kind == FieldKind::Text);
  out = PutJsonKey(out, key);
  *out = '"';
  char* const text = out + 1;
  const char* end = entry.putExport(text, record);
  if constexpr (AlwaysPlain(F)) {
    return FinishJsonText(text, static_cast<std::size_t>(end - text), true);
  } else {
    const std::size_t size =
        TrimmedText(std::string_view(text, static_cast<std::size_t>(end - text)), TextForm::Screen)
            .size();
    constexpr StoredPlace place = StoredPlaceOf(F);
    if constexpr (place.width != 0) {
      const char* stored = reinterpret_cast<const char*>(record.bytes.data()) + place.offset;
      return FinishJsonText(text, size, JsonStoredIsPlain<place.width>(stored));
    } else {
      return FinishJsonText(
          text, size,
          ascii_words::EveryWordInRoom(std::string_view(text, size),
                                       [](std::uint64_t word) { return JsonNotPlain(word) == 0; }));
    }
  }
}

// A field under its name, decoded: a number field as its number, a yes/no
// field as true or false, any other as its export text. The field is
// known when this is compiled, so its name and its reading are written in
// place.
template <UserField F>
char* PutJsonField(char* out, const UserRecord& record) {
  constexpr const UserFieldEntry& entry = field_table::kFields[static_cast<std::size_t>(F)];
  static_assert(entry.field == F);
  static constexpr JsonKey key = KeyOfField(F);
  if constexpr (entry.kind == FieldKind::Number) {
    // Written out in each field's own code, as the members below are, so
    // that each guesses the length of its own numbers: one call shared by
    // every number guessed wrong on most of them.
    return PutDecimal(PutJsonKey(out, key), static_cast<long long>(entry.number(record)));
  } else if constexpr (entry.kind == FieldKind::YesNo) {
    return PutJsonBool(out, key, entry.isSet(record));
  } else {
    return PutJsonText<F>(out, key, record);
  }
}

// The preference flags under their names, in bit order.
template <std::size_t... I>
char* PutJsonFlags(char* out, const UserRecord& record, std::index_sequence<I...>) {
  ((out = PutJsonField<static_cast<UserField>(kFirstPreferenceFlagField + I)>(out, record)), ...);
  return out;
}

}  // namespace

std::string CsvHeader() {
  std::string header(kRecordNumberName);
  for (const UserFieldEntry& field : UserFields()) {
    header += ',';
    header += field.name;
  }
  for (const UserField dated : {UserField::LastCall, UserField::SubscriptionDate}) {
    header += ',';
    header += FieldEntry(dated).name;
    header += kStoredTextSuffix;
  }
  return header + "\r\n";
}

// The record number, then the fields in the table's order, which is the
// export's, walked when this is compiled, then the two dates' texts as
// stored: the last call's whole field (time included) as PutCsvText
// writes a text, the subscription date's MM-DD-YY, which needs nothing.
void AppendCsvRow(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record,
                  TextForm form) {
  char* at = PutDecimal(out.Reserve(kLongestCsvRow), static_cast<long long>(recordNumber));
  at = PutCsvItems(at, record, form, std::make_index_sequence<kUserFieldCount>());
  *at++ = ',';
  at = PutCsvText<static_cast<std::size_t>(UserField::LastCall)>(at, record, form);
  *at++ = ',';
  at = PutPackedDate(at, SubscriptionDate(record));
  *at++ = '\r';
  *at++ = '\n';
  out.Commit(at);
}

// The members in their documented order, which is not the export's: the
// fields as decoded, with the raw codes beside their names.
void AppendJsonLine(OutputBuffer& out, std::int64_t recordNumber, const UserRecord& record) {
  using F = UserField;
  static constexpr JsonKey kListable = JsonKeyOf("Listable");
  static constexpr JsonKey kLastCall = KeyOfField(F::LastCall);
  static constexpr JsonKey kLastCallText = KeyOfField(F::LastCall, kStoredTextSuffix);
  static constexpr JsonKey kSubscribed = KeyOfField(F::SubscriptionDate);
  static constexpr JsonKey kSubscribedText = KeyOfField(F::SubscriptionDate, kStoredTextSuffix);
  static constexpr JsonKey kProtocolLetter = JsonKeyOf("ProtocolLetter");
  static constexpr JsonKey kGraphicsCode = JsonKeyOf("GraphicsCode");
  static constexpr JsonKey kMarginStored = JsonKeyOf("MarginStored");
  static constexpr JsonKey kPreferenceFlags = JsonKeyOf("PreferenceFlags");
  // The record number's key without the comma of the members after it.
  static constexpr JsonKey kRecordNumber = JsonKeyOf(kRecordNumberName);
  char* at = out.Reserve(kLongestJsonLine);
  *at = '{';
  std::memcpy(at + 1, kRecordNumber.text.data() + 1, kRecordNumber.text.size() - 1);
  at = PutDecimal(at + kRecordNumber.size, static_cast<long long>(recordNumber));
  at = PutJsonBool(at, kListable, IsListable(record));
  at = PutJsonField<F::UserName>(at, record);
  at = PutJsonField<F::CityState>(at, record);
  at = PutJsonField<F::SecurityLevel>(at, record);
  // The last call as the CSV has it, its day with its time, and the whole
  // field trimmed as every text is, time included.
  at = PutJsonDate(at, kLastCall, [&](char* to) { return PutIsoLastCall(to, LastCall(record)); });
  at = PutJsonText<F::LastCall>(at, kLastCallText, record);
  at = PutJsonDate(at, kSubscribed,
                   [&](char* to) { return PutIsoPackedDate(to, SubscriptionDate(record)); });
  at = PutJsonText<F::SubscriptionDate>(at, kSubscribedText, record);
  at = PutJsonField<F::CallCount>(at, record);
  at = PutJsonField<F::DownloadCount>(at, record);
  at = PutJsonField<F::UploadCount>(at, record);
  // The letter as stored: one byte, no padding to trim.
  at = PutJsonKey(at, kProtocolLetter);
  const auto letter = static_cast<std::uint8_t>(ProtocolLetter(record));
  at[0] = '"';
  at[1] = static_cast<char>(letter);
  at =
      FinishJsonText(at + 1, 1, letter >= 0x20 && letter < 0x7F && letter != '"' && letter != '\\');
  at = PutJsonField<F::Protocol>(at, record);
  at = PutDecimal(PutJsonKey(at, kGraphicsCode), static_cast<long long>(GraphicsCode(record)));
  at = PutJsonField<F::Graphics>(at, record);
  // The margin as the export, the CSV and the form show it, at most 72,
  // and beside it the value as stored.
  at = PutJsonField<F::Margin>(at, record);
  at = PutDecimal(PutJsonKey(at, kMarginStored), static_cast<long long>(Margin(record)));
  at = PutJsonField<F::EchoOn>(at, record);
  at =
      PutDecimal(PutJsonKey(at, kPreferenceFlags), static_cast<long long>(PreferenceFlags(record)));
  at = PutJsonFlags(at, record,
                    std::make_index_sequence<kUserFieldCount - kFirstPreferenceFlagField>());
  at[0] = '}';
  at[1] = '\n';
  out.Commit(at + 2);
}

std::string DetailText(const UserRecord& record, std::int64_t recordNumber, TextForm form) {
  std::string out;
  // The form's boxes row by row, left to right.
  for (const FormSlot& slot : DetailFormBoxes()) {
    const std::string_view label = PlainLabel(*slot.box);
    out += label;
    out.append(12 - label.size(), ' ');
    out += " : ";
    if (!slot.field)
      out += std::to_string(recordNumber);
    else if (slot.field->number)
      out += std::to_string(slot.field->number(record));
    else
      AppendText(out, TrimmedText(slot.field->plainText(record), form), form);
    out += '\n';
  }
  return out;
}

}  // namespace vx::cli
