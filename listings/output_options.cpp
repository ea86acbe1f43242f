#include "listings/output_options.h"

namespace vx {

namespace {
OutputOptionTexts gOptions;
}

OutputOptionTexts& OutputOptions() { return gOptions; }

void NormaliseOptions() {
  for (std::string* option :
       {&gOptions.NameOrderOption, &gOptions.SortOption, &gOptions.DirectionOption})
    if (option->empty()) *option = "OFF";
}

}  // namespace vx
