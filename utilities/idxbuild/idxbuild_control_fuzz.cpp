// The reindex control file from outside: any bytes read as its text with a
// dictionary of a few files; the reader either fills at most 60 slots of
// files it knows or refuses with its errors.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/index/xqidx_record.h"
#include "platform/program_error.h"
#include "utilities/idxbuild/idxbuild_control.h"

namespace {

namespace ix = platform::index;

std::string Entry(const std::string& name, std::vector<ix::SegmentList> keys) {
  ix::XqidxDescription d;
  d.name = name;
  d.record_length = 64;
  d.keys = std::move(keys);
  return ix::MakeXqidxRecord(d).bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string one = Entry("JOB", {{{1, 8}}, {{9, 3}, {1, 8}}});
  static const std::string two = Entry("CLIENT", {{{1, 4}}});
  const utilities::idxbuild::DictionaryLookup lookup = [](const std::string& name) -> std::optional<std::string> {
    if (name == "JOB") return one;
    if (name == "CLIENT") return two;
    return std::nullopt;
  };
  try {
    const auto content =
        utilities::idxbuild::ReadControlFileText(std::string_view(reinterpret_cast<const char*>(data), size), lookup);
    if (content.slots.size() > static_cast<std::size_t>(ix::kMaxKeySlots)) __builtin_trap();
    for (const auto& slot : content.slots) {
      if (slot.data_file_name != "JOB.DAT" && slot.data_file_name != "*JOB.DAT" && slot.data_file_name != "CLIENT.DAT" &&
          slot.data_file_name != "*CLIENT.DAT") {
        __builtin_trap();
      }
    }
  } catch (const platform::ProgramError&) {
  }
  return 0;
}
