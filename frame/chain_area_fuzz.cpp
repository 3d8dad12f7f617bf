// The ChainArea reader takes a file from outside the program: any bytes are
// either refused with a program error or read into a value that writes back
// to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frame/chain_area.h"
#include "platform/program_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const frame::ChainArea c = frame::ChainArea::Parse(bytes);
    if (c.Serialize() != bytes) std::abort();
  } catch (const platform::ProgramError&) {
  }
  return 0;
}
