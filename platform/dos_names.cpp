#include "platform/dos_names.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace vx {

namespace {

// A byte that is not part of valid UTF-8 stands for itself as a lone
// surrogate, which no DOS character ever decodes to.
constexpr char32_t kStrayByte = 0xDC00;

// The characters of a host name, each stray byte as its surrogate.
std::u32string HostCharacters(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::optional<char32_t> c = DecodeUtf8(text, i))
      out += *c;
    else
      out += static_cast<char32_t>(kStrayByte + static_cast<unsigned char>(text[i++]));
  }
  return out;
}

// Upper case for the letters that CP437 holds and their other case: ASCII,
// Latin-1, ÿ, ƒ and the Greek letters. Our own table, so that matching does
// not depend on the locale.
char32_t Fold(char32_t c) {
  if (c < 0x80)
    return static_cast<char32_t>(static_cast<unsigned char>(AsciiUpper(static_cast<char>(c))));
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x192) return 0x191;
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c >= 0x3B1 && c <= 0x3C9) return c - 0x20;
  return c;
}

// One FCB field: "*" matches the rest, "?" one character or the end.
bool FieldMatches(std::u32string_view pattern, std::u32string_view name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == U'*') return true;
    if (pattern[i] == U'?') continue;
    if (i >= name.size() || pattern[i] != name[i]) return false;
  }
  return name.size() <= pattern.size();
}

std::pair<std::u32string_view, std::u32string_view> SplitAtLastDot(std::u32string_view text) {
  const std::size_t dot = text.rfind(U'.');
  if (dot == std::u32string_view::npos) return {text, {}};
  return {text.substr(0, dot), text.substr(dot + 1)};
}

}  // namespace

std::u32string FoldedName(std::string_view utf8) {
  std::u32string text = HostCharacters(utf8);
  for (char32_t& c : text) c = Fold(c);
  return text;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

std::string DosFormOfHostName(std::string_view hostName) {
  std::string form;
  for (char32_t c : HostCharacters(hostName)) {
    char code = '_';
    if (c < 0x80) {
      code = static_cast<char>(c);
    } else if (std::optional<std::uint8_t> cp437 = UnicodeToCp437(c)) {
      code = static_cast<char>(*cp437);
    }
    // Characters that would mean something else in a DOS path.
    if (code == '\0' || code == '\\' || code == '/' || code == ':' || code == '*' || code == '?')
      code = '_';
    form += code;
  }
  return form;
}

bool DosPatternMatches(std::string_view pattern, std::string_view hostName) {
  const std::u32string foldedPattern = FoldedName(pattern);
  const std::u32string foldedName = FoldedName(hostName);
  const auto [patternBase, patternExtension] = SplitAtLastDot(foldedPattern);
  const auto [nameBase, nameExtension] = SplitAtLastDot(foldedName);
  return FieldMatches(patternBase, nameBase) && FieldMatches(patternExtension, nameExtension);
}

}  // namespace vx
