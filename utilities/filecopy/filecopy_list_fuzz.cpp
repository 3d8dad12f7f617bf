// The copy-list reader on any bytes: it never fails, and every entry it
// gives back has a record length within the slot's range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "utilities/filecopy/filecopy_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const utilities::filecopy::CopyList list = utilities::filecopy::ReadCopyList(text);
  for (const auto& entry : list.entries) {
    if (entry.record_length < 0 || entry.record_length > utilities::filecopy::kMaxRecordLength) std::abort();
    utilities::filecopy::IsPlainDataFileName(entry.source);
  }
  if ((list.error_number == 0) != list.error.empty()) std::abort();
  return 0;
}
