// The three output options: how the listings present the user file. Each
// holds "ON", "OFF" or, before first use, the empty text; every test in
// the program compares against the exact text.
#pragma once

#include <string>

namespace vx {

struct OutputOptionTexts {
  std::string NameOrderOption;  // "ON": names LAST FIRST
  std::string SortOption;       // "ON": listings in name order
  std::string DirectionOption;  // "ON": name order Z to A
};

OutputOptionTexts& OutputOptions();

// Each empty option text becomes "OFF".
void NormaliseOptions();

}  // namespace vx
