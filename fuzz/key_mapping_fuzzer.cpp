// Arbitrary values as ncurses returns them, with a small table of dynamic
// key codes: every PC key that comes out is one character that is not a
// NUL, or a NUL and a scan code; a typed character never becomes an
// extended key, and the fixed ncurses codes win over the table.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/cp437.h"
#include "platform/key.h"
#include "platform/key_mapping.h"

namespace vx::fuzz {
namespace {

// Key codes and characters from the input, most of them where ncurses'
// codes (0400 to 01777, the dynamic ones included) and CP437's glyphs
// (below U+2600) lie, some of them anything at all.
std::uint32_t Value(Input& in, bool isKeyCode) {
  const std::uint8_t range = in.Byte();
  const std::uint32_t raw = in.Long();
  if (range % 4 == 0) return raw;
  return isKeyCode ? 0400 + raw % 01400 : raw % 0x2700;
}

void CheckKey(const Key& key, const char* what) {
  const bool character = key.size() == 1 && key[0] != '\0';
  const bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
  Check(character || extended, what);
}

}  // namespace
}  // namespace vx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vx;
  fuzz::Input in(data, size);

  // Up to seven dynamic codes, each standing for an extended key or a
  // character, as start-up fills the table from key_defined.
  DynamicKeyTable table;
  const int entries = in.Byte() % 8;
  for (int i = 0; i < entries; ++i) {
    const int code = static_cast<int>(fuzz::Value(in, true));
    const std::uint8_t byte = in.Byte();
    const std::uint8_t scanCode = static_cast<std::uint8_t>(in.Byte() | 1);
    table[code] = byte & 1 ? ExtendedKey(scanCode) : CharKey(static_cast<unsigned char>(byte | 1));
  }

  NcursesInput input;
  input.isKeyCode = in.Byte() & 1;
  input.value = fuzz::Value(in, input.isKeyCode);

  const std::optional<Key> key = MapNcursesInput(input, table);
  const std::optional<Key> alone = MapNcursesInput(input, {});
  fuzz::Check(MapNcursesInput(input, table) == key, "the same input maps the same way");
  if (key) fuzz::CheckKey(*key, "a key is one character or code 0 and a scan code");
  if (alone) {
    fuzz::CheckKey(*alone, "a key is one character or code 0 and a scan code");
    fuzz::Check(key == alone, "a fixed code wins over the dynamic table");
  }

  if (!input.isKeyCode) {
    fuzz::Check(!key || key->size() == 1, "a typed character gives one character");
    const std::uint32_t cp = input.value;
    if (key && cp != '\n' && cp != '\r' && cp != 127) {
      const auto code = static_cast<std::uint8_t>((*key)[0]);
      const std::optional<std::uint8_t> back = UnicodeToCp437(Cp437ToUnicode(code));
      fuzz::Check(back && *back == code, "the character's CP437 code shows as itself");
      fuzz::Check(UnicodeToCp437(cp) == code, "a typed character maps through CP437");
    }
  } else {
    const auto found = table.find(static_cast<int>(input.value));
    if (!alone && found != table.end())
      fuzz::Check(key == found->second, "a dynamic code gives its table entry");
    if (!alone && found == table.end()) fuzz::Check(!key, "an unknown code gives nothing");
  }
  return 0;
}
