// Arbitrary bytes as a definition: the reader reports or accepts, never
// crashes, and an accepted definition keeps every field within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forms/screen_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  forms::DefinitionOptions options;
  options.max_fields = 100;
  options.day_first = size > 0 && (data[0] & 1);
  forms::ScreenDefinition d;
  std::string error;
  if (forms::ParseScreenDefinition(std::string_view(reinterpret_cast<const char*>(data), size), options, d, error)) {
    if (d.FieldCount > options.max_fields || static_cast<int>(d.fields.size()) != d.FieldCount + 1) std::abort();
    for (int i = 1; i <= d.FieldCount; ++i)
      if ((d.LastPage > 0 && (d.fields[i].Page < 0 || d.fields[i].Page > d.LastPage)) || d.fields[i].Length < 0)
        std::abort();
  }
  return 0;
}
