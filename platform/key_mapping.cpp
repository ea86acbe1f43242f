#include "platform/key_mapping.h"

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/cp437.h"

namespace vx {

namespace {

// Function keys as ncurses numbers them: F(n + 12k) for Shift (k=1),
// Ctrl (2), Ctrl+Shift (3) and Alt (4). Ctrl+Shift counts as Ctrl.
std::optional<int> FunctionKeyScan(int number) {
  if (number < 1) return std::nullopt;
  const int group = (number - 1) / 12;
  const int index = (number - 1) % 12;  // 0..9 for F1..F10, 10/11 for F11/F12
  if (group > 4) return std::nullopt;
  if (index >= 10) {
    if (group != 0) return std::nullopt;
    return index == 10 ? scan::F11 : scan::F12;
  }
  static constexpr int kBase[] = {scan::F1, scan::ShiftF1, scan::CtrlF1, scan::CtrlF1, scan::AltF1};
  return kBase[group] + index;
}

// The scan code of a fixed ncurses key constant, if the PC has one.
std::optional<int> FixedKeyScan(int code) {
  if (code >= KEY_F0 && code <= KEY_F(63)) return FunctionKeyScan(code - KEY_F0);
  switch (code) {
    case KEY_HOME:
    case KEY_A1:
      return scan::Home;
    case KEY_UP:
      return scan::Up;
    case KEY_PPAGE:
    case KEY_A3:
      return scan::PgUp;
    case KEY_LEFT:
      return scan::Left;
    case KEY_RIGHT:
      return scan::Right;
    case KEY_END:
    case KEY_C1:
      return scan::End;
    case KEY_DOWN:
      return scan::Down;
    case KEY_NPAGE:
    case KEY_C3:
      return scan::PgDn;
    case KEY_IC:
      return scan::Ins;
    case KEY_DC:
      return scan::Del;
    case KEY_BTAB:
      return 15;  // Shift+Tab, as the PC keyboard gives it
    default:
      return std::nullopt;
  }
}

// A typed character: Enter and Backspace in their PC codes, everything
// else through CP437. A typed NUL (Ctrl+@) is dropped, since a lone 0
// would read as the prefix of an extended key.
std::optional<Key> MapCharacter(std::uint32_t codePoint) {
  if (codePoint == '\n' || codePoint == '\r') return CharKey(kEnter);
  if (codePoint == 127) return CharKey(kBackspace);
  if (codePoint == 0) return std::nullopt;
  const std::optional<std::uint8_t> code = UnicodeToCp437(codePoint);
  if (!code) return std::nullopt;
  return CharKey(*code);
}

std::vector<KeySequence> BuildExtraKeySequences() {
  const std::string esc = "\x1b";
  std::vector<KeySequence> list;
  auto add = [&](std::string bytes, int scanCode) { list.push_back({std::move(bytes), scanCode}); };

  // F1-F10 alone: xterm's SS3 and VT220 forms, and the linux console's F1-F5.
  const char letters[] = "PQRS";
  const int tildeNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
  for (int i = 0; i < 4; ++i) add(esc + "O" + letters[i], scan::F1 + i);
  for (int i = 0; i < 10; ++i) add(esc + "[" + std::to_string(tildeNumbers[i]) + "~", scan::F1 + i);
  for (int i = 0; i < 5; ++i) add(esc + "[[" + static_cast<char>('A' + i), scan::F1 + i);
  add(esc + "[23~", scan::F11);
  add(esc + "[24~", scan::F12);

  // F1-F10 with a modifier, xterm style: CSI 1;m P..S (and the older
  // SS3 m P..S) for F1-F4, CSI n;m ~ for F5-F10.
  struct Modifier {
    int parameter;
    int base;
  };
  const Modifier modifiers[] = {
      {2, scan::ShiftF1}, {5, scan::CtrlF1}, {6, scan::CtrlF1}, {3, scan::AltF1}};
  for (const Modifier& m : modifiers) {
    const std::string p = std::to_string(m.parameter);
    for (int i = 0; i < 4; ++i) {
      add(esc + "[1;" + p + letters[i], m.base + i);
      add(esc + "O" + p + letters[i], m.base + i);
    }
    for (int i = 4; i < 10; ++i)
      add(esc + "[" + std::to_string(tildeNumbers[i]) + ";" + p + "~", m.base + i);
  }

  // Home and End in every form seen: VT220, rxvt, xterm CSI and SS3.
  for (const char* s : {"[1~", "[7~", "[H", "OH"}) add(esc + s, scan::Home);
  for (const char* s : {"[4~", "[8~", "[F", "OF"}) add(esc + s, scan::End);

  // The editing keys and arrows in both cursor-key modes, and with Shift.
  add(esc + "[2~", scan::Ins);
  add(esc + "[3~", scan::Del);
  add(esc + "[5~", scan::PgUp);
  add(esc + "[6~", scan::PgDn);
  const std::pair<char, int> arrows[] = {{'A', scan::Up},   {'B', scan::Down}, {'C', scan::Right},
                                         {'D', scan::Left}, {'H', scan::Home}, {'F', scan::End}};
  for (const auto& [letter, scanCode] : arrows) {
    if (letter != 'H' && letter != 'F') {
      add(esc + "[" + letter, scanCode);
      add(esc + "O" + letter, scanCode);
    }
    add(esc + "[1;2" + letter, scanCode);
  }
  add(esc + "[Z", 15);  // Shift+Tab

  // Ctrl+Left and Ctrl+Right: xterm, and rxvt's SS3 lower-case forms.
  add(esc + "[1;5D", scan::CtrlLeft);
  add(esc + "[1;5C", scan::CtrlRight);
  add(esc + "Od", scan::CtrlLeft);
  add(esc + "Oc", scan::CtrlRight);
  return list;
}

}  // namespace

std::optional<Key> MapNcursesInput(const NcursesInput& input, const DynamicKeyTable& dynamicKeys) {
  if (!input.isKeyCode) return MapCharacter(input.value);
  const int code = static_cast<int>(input.value);
  if (code == KEY_BACKSPACE) return CharKey(kBackspace);
  if (code == KEY_ENTER) return CharKey(kEnter);
  if (const std::optional<int> scanCode = FixedKeyScan(code)) return ExtendedKey(*scanCode);
  const auto found = dynamicKeys.find(code);
  if (found != dynamicKeys.end()) return found->second;
  return std::nullopt;
}

const std::vector<KeySequence>& ExtraKeySequences() {
  static const std::vector<KeySequence> list = BuildExtraKeySequences();
  return list;
}

const std::vector<KeyCapability>& ExtraKeyCapabilities() {
  static const std::vector<KeyCapability> list = {
      {"kLFT5", scan::CtrlLeft}, {"kRIT5", scan::CtrlRight}, {"kLFT", scan::Left},
      {"kRIT", scan::Right},     {"kUP", scan::Up},          {"kDN", scan::Down},
      {"kHOM", scan::Home},      {"kEND", scan::End},
  };
  return list;
}

}  // namespace vx
