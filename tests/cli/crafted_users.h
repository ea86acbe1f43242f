// User files for the vxutil tests, built byte by byte at the record's field
// offsets, independently of the decoders: a few named users whose fields
// the tests check by value, and a long varied file whose names hold every
// kind of byte the outputs must treat with care.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vx::test::crafted {

struct User {
  std::string name;
  int level = 10;
  std::string city = "TOWN, ST";
  std::string lastCall = "01-02-94 10:30";
  std::string password = "SECRET";
  int calls = 57;
  char protocol = 'Z';
  int graphics = 2;
  int margin = 80;
  int flags = 3;
  std::uint8_t subHigh = 0x1B;  // 09-15-93
  std::uint8_t subLow = 0x2F;
  int downloads = 12;
  int uploads = 3;
};

inline void PutText(std::string& r, std::size_t offset, std::size_t width,
                    const std::string& text) {
  for (std::size_t i = 0; i < width; ++i) r[offset + i] = i < text.size() ? text[i] : ' ';
}

inline void PutWord(std::string& r, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  r[offset] = static_cast<char>(word & 0xFF);
  r[offset + 1] = static_cast<char>(word >> 8);
}

// The 128 bytes of one user; the bytes no field covers hold a pattern, so
// that nothing may read them unnoticed.
inline std::string Record(const User& u) {
  std::string r(128, '\0');
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<char>('a' + i % 26);
  PutText(r, 0, 31, u.name);
  PutText(r, 31, 15, u.password);
  PutWord(r, 46, u.level);
  PutWord(r, 48, u.calls);
  r[52] = u.protocol;
  r[53] = static_cast<char>(u.graphics);
  PutWord(r, 54, u.margin);
  PutWord(r, 56, u.flags);
  r[58] = static_cast<char>(u.subHigh);
  r[59] = static_cast<char>(u.subLow);
  PutText(r, 62, 24, u.city);
  PutText(r, 105, 14, u.lastCall);
  PutWord(r, 122, u.downloads);
  PutWord(r, 124, u.uploads);
  return r;
}

inline std::string File(const std::vector<User>& users) {
  std::string bytes;
  for (const User& u : users) bytes += Record(u);
  return bytes;
}

// The exact 31-byte placeholder of an empty slot.
inline User Placeholder() {
  User u;
  u.name = "NEWUSER";
  u.lastCall = "00-00-00";
  return u;
}

// `count` users in a fixed mix: ordinary names and cities, and in between
// names holding a double quote, a comma, CR and LF, NUL, ESC and bytes above
// 127, names in lower case, the same name twice, single words, names that
// fill all 31 bytes, leading blanks (one that LAST FIRST turns into the
// placeholder), placeholders, levels of 0 and below, the widest levels,
// every protocol letter and unknown ones. Enough for several report pages.
inline std::vector<User> Varied(int count) {
  static const char* const kFirst[] = {"JOHN",  "MARY",  "ROBERT", "LINDA",
                                       "JAMES", "SUSAN", "DAVID"};
  static const char* const kLast[] = {"SMITH",  "SMITHERS", "ADAMS", "ZORN",
                                      "OKAFOR", "BROWN",    "DOE"};
  static const char* const kCities[] = {"SPRINGFIELD, IL",          "AUSTIN, TX", "BOSTON, MA",
                                        "TARPON SPRINGS, FLORIDA!", "",           "FARGO, ND"};
  static const char kProtocols[] = "ACKNWYXZzq\x01 ";
  static const std::vector<std::string> kOdd = {
      "JOHN \"JD\" DOE",
      "DOE, JANE",
      std::string("CARRIAGE\rRETURN"),
      std::string("LINE\nFEED"),
      std::string("CR LF\r\nBOTH"),
      std::string("NUL\0BYTE", 8),
      std::string("ESC\x1b[2JCLEAR"),
      std::string("M\x8eLLER \x9a\xe1"),  // Ä, Ü, ß in code page 437
      "lower case name",
      "CHER",
      "ABCDEFGHIJKLMNO PQRSTUVWXYZ12345",  // 32 characters: cut to 31
      "  LEADING BLANKS",
      "  NEWUSER",  // LAST FIRST makes it the placeholder
      "JOHN SMITH",
      "JOHN SMITH",
      "\"\",\"",
  };
  std::vector<User> users;
  unsigned state = 7;
  const auto next = [&state](unsigned n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  for (int i = 0; i < count; ++i) {
    User u;
    const int kind = i % 8;
    if (kind == 3) {
      u.name = kOdd[static_cast<std::size_t>(i / 8) % kOdd.size()];
    } else {
      u.name = std::string(kFirst[next(7)]) + (next(3) == 0 ? " Q " : " ") + kLast[next(7)];
    }
    u.city = kCities[next(6)];
    u.level = static_cast<int>(next(200)) + 1;
    if (i % 13 == 5) u.level = 0;
    if (i % 17 == 9) u.level = -32768;
    if (i % 19 == 4) u.level = 32767;
    if (i % 23 == 11) u = Placeholder();
    char date[32];
    std::snprintf(date, sizeof date, "%02u-%02u-%02u %02u:%02u", next(12) + 1, next(28) + 1,
                  (next(20) + 85) % 100, next(24), next(60));
    if (u.name != "NEWUSER") u.lastCall = date;
    u.password = next(4) == 0 ? "" : "PW" + std::to_string(i);
    u.calls = static_cast<int>(next(70000)) - 2000;
    u.protocol = kProtocols[next(sizeof kProtocols - 1)];
    u.graphics = static_cast<int>(next(256));
    u.margin = static_cast<int>(next(120)) - 10;
    u.flags = static_cast<int>(next(65536));
    u.subHigh = static_cast<std::uint8_t>(next(256));
    u.subLow = static_cast<std::uint8_t>(next(256));
    u.downloads = static_cast<int>(next(65536)) - 32768;
    u.uploads = static_cast<int>(next(3000));
    users.push_back(u);
  }
  return users;
}

}  // namespace vx::test::crafted
