// The common ground of the record layouts: a field is a 1-based position and
// a width over a fixed-length record held as bytes. A layout is a small view
// over the record buffer its access routine bound; an unbound view reads as
// empty text and writes nowhere, as a field variable that was never bound.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace frame::records {

struct Field {
  int pos;    // 1-based position of the first byte
  int width;  // in bytes
  constexpr int end() const { return pos + width - 1; }  // last position, 1-based
  friend constexpr bool operator==(Field, Field) = default;
};

// A named field of a layout's table (for tests and tools that walk a layout).
struct NamedField {
  const char* name;
  Field field;
};

// The field's bytes; a record cut short reads as blanks past its end.
inline std::string GetField(const std::string& record, Field f) {
  std::string out(static_cast<std::size_t>(f.width), ' ');
  const std::size_t start = static_cast<std::size_t>(f.pos - 1);
  if (start < record.size()) {
    const std::size_t n = std::min(record.size() - start, out.size());
    out.replace(0, n, record, start, n);
  }
  return out;
}

// Writes the value left-justified, blank-padded or cut to the width. A record
// shorter than the field is first extended with blanks, so no write is lost.
inline void SetField(std::string& record, Field f, std::string_view value) {
  const std::size_t start = static_cast<std::size_t>(f.pos - 1);
  const std::size_t width = static_cast<std::size_t>(f.width);
  if (record.size() < start + width) record.resize(start + width, ' ');
  const std::size_t n = std::min(value.size(), width);
  record.replace(start, n, value.data(), n);
  record.replace(start + n, width - n, width - n, ' ');
}

// A view over a bound record buffer.
class RecordView {
 public:
  RecordView() = default;
  explicit RecordView(std::string& buffer) : buffer_(&buffer) {}
  explicit RecordView(std::string* buffer) : buffer_(buffer) {}

  bool bound() const { return buffer_ != nullptr; }
  // The whole record: the bound buffer (never call on an unbound view).
  std::string& whole() const { return *buffer_; }
  std::string* buffer() const { return buffer_; }

  std::string get(Field f) const { return buffer_ ? GetField(*buffer_, f) : std::string(); }
  // The field's bytes in place, without a copy (for a reader that only looks
  // at them, once a record); shorter when the record is cut short. Valid
  // until the buffer changes.
  std::string_view view(Field f) const {
    if (!buffer_) return {};
    const std::size_t start = std::min(static_cast<std::size_t>(f.pos - 1), buffer_->size());
    return std::string_view(*buffer_).substr(start, static_cast<std::size_t>(f.width));
  }
  void set(Field f, std::string_view value) const {
    if (buffer_) SetField(*buffer_, f, value);
  }

 private:
  std::string* buffer_ = nullptr;
};

}  // namespace frame::records

// Declares, for each entry of a layout's field table X(name, pos, width):
// a constant `name_field`, a getter `name()` and a setter `set_name(value)`,
// and the whole table as `kFields`.
#define SUITE_RECORD_FIELD_MEMBERS(name, pos, width)                            \
  static constexpr ::frame::records::Field name##_field{pos, width};            \
  std::string name() const { return get(name##_field); }                        \
  void set_##name(std::string_view value) const { set(name##_field, value); }
#define SUITE_RECORD_TABLE_ENTRY(name, pos, width) ::frame::records::NamedField{#name, {pos, width}},
#define SUITE_RECORD_FIELDS(TABLE)                     \
  TABLE(SUITE_RECORD_FIELD_MEMBERS)                    \
  static constexpr ::frame::records::NamedField kFields[] = {TABLE(SUITE_RECORD_TABLE_ENTRY)};
