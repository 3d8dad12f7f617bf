// Arbitrary bytes as an index file: the header decoder and the checker must
// answer without crashing, hanging or leaking.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/index/index_check.h"
#include "platform/index/index_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::index;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (size >= static_cast<std::size_t>(kIndexBlockSize)) {
    const Decoded<IndexHeader> header = DecodeIndexHeader(bytes.substr(0, kIndexBlockSize));
    if (header.ok()) {
      const Decoded<TreeBlock> block = DecodeTreeBlock(bytes.substr(size - kIndexBlockSize), header.value->key_width);
      (void)block;
    }
    (void)DecodeFreeRecordBlock(bytes.substr(size - kIndexBlockSize));
  }
  CheckIndexImage(bytes, IndexCheckOptions{true, false});
  CheckIndexImage(bytes, IndexCheckOptions{true, true});
  CheckIndexImage(bytes, IndexCheckOptions{false, false});
  return 0;
}
