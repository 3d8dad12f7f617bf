#include "utilities/recsort/recsort_key.h"

#include <algorithm>
#include <cstring>

#include "platform/text/text.h"

namespace utilities::recsort {
namespace {

// The field's bytes from `start` into out, blanks past the record's end.
void TakeField(std::string_view record, long start, int length, char* out) {
  const std::string_view bytes = Mid(record, start, length);
  // A field wholly past the record's end has no bytes to copy, and may not
  // point at any: memcpy must not be given its null pointer.
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  std::memset(out + bytes.size(), ' ', static_cast<std::size_t>(length) - bytes.size());
}

void UpperCase(char* bytes, int length) {
  std::transform(bytes, bytes + length, bytes, [](char c) { return platform::text::UpperAscii(c); });
}

bool BeginsWith(const char* bytes, int length, std::string_view prefix) {
  return length >= static_cast<int>(prefix.size()) && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

}  // namespace

void BuildKey(const SortRequest& request, std::string_view record, char* out) {
  for (std::size_t i = 0; i < request.fields.size(); ++i) {
    const KeyField& field = request.fields[i];
    TakeField(record, field.start, field.length, out);
    if (static_cast<long>(i + 1) == request.selection.article_field) {
      UpperCase(out, field.length);
      if (BeginsWith(out, field.length, "THE ")) {
        TakeField(record, field.start + 4, field.length, out);
      } else if (BeginsWith(out, field.length, "A ")) {
        TakeField(record, field.start + 2, field.length, out);
      }
      UpperCase(out, field.length);
    }
    out += field.length;
  }
}

}  // namespace utilities::recsort
