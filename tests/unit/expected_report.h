// The printed report's bytes built from its description, independently of
// the code that prints it, and user files to print: for the report tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vx::test::report {

inline std::string Line(const std::string& text) { return text + "\r\n"; }

inline std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

inline std::string Heading() {
  std::string first = "  User Name";
  first = Padded(first, 31) + "City/State";
  first = Padded(first, 56) + "Level";
  first = Padded(first, 64) + "Last Call";
  return Line(first) + Line("");
}

struct User {
  std::string name;
  std::string city;
  int level;
  std::string lastCall;
};

inline std::string UserLine(const User& u) {
  char level[16];
  std::snprintf(level, sizeof level, "%5d", u.level);
  return Line(Padded(u.name, 31) + Padded(u.city, 24) + level + "    " +
              Padded(u.lastCall, 14).substr(0, 8));
}

inline std::string Footer(int page) {
  return Line(std::string(34, ' ') + "Page  " + std::to_string(page) + " ") + "\x0c\r\n";
}

inline std::string BlankLines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += Line(std::string(80, ' '));
  return out;
}

inline std::string EmptyLines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += Line("");
  return out;
}

inline std::string UserLines(const std::vector<User>& users, std::size_t first, std::size_t count) {
  std::string out;
  for (std::size_t i = first; i < first + count; ++i) out += UserLine(users[i]);
  return out;
}

// A 128-byte record: name at 0 (31), level at 46 (16-bit, low byte
// first), city at 62 (24), last call at 105 (14); the rest blanks.
inline std::string Record(const User& u) {
  std::string r(128, ' ');
  r.replace(0, 31, Padded(u.name, 31));
  r[46] = static_cast<char>(u.level & 0xFF);
  r[47] = static_cast<char>((u.level >> 8) & 0xFF);
  r.replace(62, 24, Padded(u.city, 24));
  r.replace(105, 14, Padded(u.lastCall, 14));
  return r;
}

// Listable users USER 001, USER 002, ... with a level and date of their own.
inline std::vector<User> NumberedUsers(int count) {
  std::vector<User> users;
  for (int i = 1; i <= count; ++i) {
    char name[32], city[32], date[32];
    std::snprintf(name, sizeof name, "USER %03d", i);
    std::snprintf(city, sizeof city, "TOWN %03d, ST", i);
    std::snprintf(date, sizeof date, "%02d-%02d-91 10:%02d", i % 12 + 1, i % 28 + 1, i % 60);
    users.push_back({name, city, i * 7, date});
  }
  return users;
}

}  // namespace vx::test::report
