// Little-endian integers in bytes: the one codec of every binary layout the
// suite reads and writes (index blocks and headers, the journal, the
// ChainArea's words, sort-key entries and requests, capture flags). The
// lowest byte comes first; a signed value is its two's complement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Over raw bytes.
constexpr std::uint16_t LoadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
constexpr std::uint32_t LoadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(LoadU16(p)) | (static_cast<std::uint32_t>(LoadU16(p + 2)) << 16);
}
constexpr std::uint64_t LoadU64(const unsigned char* p) {
  return static_cast<std::uint64_t>(LoadU32(p)) | (static_cast<std::uint64_t>(LoadU32(p + 4)) << 32);
}
constexpr void StoreU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>(v >> 8);
}
constexpr void StoreU32(unsigned char* p, std::uint32_t v) {
  StoreU16(p, static_cast<std::uint16_t>(v & 0xFFFF));
  StoreU16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
constexpr void StoreU64(unsigned char* p, std::uint64_t v) {
  StoreU32(p, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
  StoreU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// Over a byte string: read at an offset, write at an offset (which must lie
// within it), append.
inline const unsigned char* BytesAt(std::string_view bytes, std::size_t at) {
  return reinterpret_cast<const unsigned char*>(bytes.data() + at);
}
inline unsigned char* BytesAt(std::string& bytes, std::size_t at) {
  return reinterpret_cast<unsigned char*>(bytes.data() + at);
}
inline std::uint16_t GetU16(std::string_view bytes, std::size_t at) { return LoadU16(BytesAt(bytes, at)); }
inline std::uint32_t GetU32(std::string_view bytes, std::size_t at) { return LoadU32(BytesAt(bytes, at)); }
inline std::uint64_t GetU64(std::string_view bytes, std::size_t at) { return LoadU64(BytesAt(bytes, at)); }
inline std::int16_t GetI16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(GetU16(bytes, at));
}
inline void PutU16(std::string& bytes, std::size_t at, std::uint16_t v) { StoreU16(BytesAt(bytes, at), v); }
inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) { StoreU32(BytesAt(bytes, at), v); }
inline void AppendU16(std::string& out, std::uint16_t v) {
  out.resize(out.size() + 2);
  StoreU16(BytesAt(out, out.size() - 2), v);
}
inline void AppendU32(std::string& out, std::uint32_t v) {
  out.resize(out.size() + 4);
  StoreU32(BytesAt(out, out.size() - 4), v);
}
inline void AppendU64(std::string& out, std::uint64_t v) {
  out.resize(out.size() + 8);
  StoreU64(BytesAt(out, out.size() - 8), v);
}

}  // namespace platform
