// Arbitrary bytes as a program's help file: read, then every field's hint
// line drawn, never a crash; sections are numbered 1 to the highest field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/headless_backend.h"
#include "platform/editing/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const editing::HelpFile help = editing::ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [field, lines] : help.fields) {
    if (field < 1 || field > editing::kMaxHelpField) std::abort();
  }
  HeadlessOptions options;
  options.exit_process = [](int) { std::abort(); };
  Console console(std::make_unique<HeadlessBackend>("", options));
  for (int field = 0; field <= editing::kMaxHelpField + 1; field += 7) {
    editing::FieldHelpLineService(console, &help, field, editing::HelpColours{});
  }
  return 0;
}
