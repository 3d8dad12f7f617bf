/*
 * Reads and writes field values by field number, wherever they are kept: in a slice of the record
 * image when the field is bound and an image is set, otherwise in the editor's own texts. Both
 * directions pad or cut to the field's width, so callers need not know which place was used.
 * Binding a field changes where its value is looked for and does not move a value stored before.
 */
#include "forms/editor_context.h"

#include "platform/text/text.h"

namespace forms {

using platform::text::PadOrCut;

std::string EditorContext::FieldValue(int i) const {
  const auto& f = definition.fields;
  if (i < 1 || i >= static_cast<int>(f.size())) return std::string();
  const FieldBinding b = i < static_cast<int>(bindings.size()) ? bindings[static_cast<size_t>(i)] : FieldBinding{};
  if (b.start > 0 && RecordImage) {
    // Start 5 and width 20 read 20 characters from offset 4; blanks replace what a short image
    // lacks.
    std::string v = RecordImage->size() >= static_cast<size_t>(b.start - 1)
                        ? RecordImage->substr(static_cast<size_t>(b.start - 1), static_cast<size_t>(b.width))
                        : std::string();
    v.resize(static_cast<size_t>(b.width), ' ');
    return v;
  }
  if (i < static_cast<int>(own_values.size())) return PadOrCut(own_values[static_cast<size_t>(i)], f[static_cast<size_t>(i)].Length);
  return std::string(static_cast<size_t>(f[static_cast<size_t>(i)].Length), ' ');
}

void EditorContext::SetFieldValue(int i, const std::string& text) {
  const auto& f = definition.fields;
  if (i < 1 || i >= static_cast<int>(f.size())) return;
  const FieldBinding b = i < static_cast<int>(bindings.size()) ? bindings[static_cast<size_t>(i)] : FieldBinding{};
  if (b.start > 0 && RecordImage) {
    const size_t need = static_cast<size_t>(b.start - 1 + b.width);
    // The image must grow first: replace throws when its start lies beyond the end.
    if (RecordImage->size() < need) RecordImage->resize(need, ' ');
    RecordImage->replace(static_cast<size_t>(b.start - 1), static_cast<size_t>(b.width), PadOrCut(text, b.width));
    return;
  }
  if (own_values.size() < f.size()) own_values.resize(f.size());
  own_values[static_cast<size_t>(i)] = PadOrCut(text, f[static_cast<size_t>(i)].Length);
}

void EditorContext::BindField(int i, int start, int width) {
  if (i < 1) return;
  // Entries added on the way have start 0, so those fields stay unbound.
  if (bindings.size() <= static_cast<size_t>(i)) bindings.resize(static_cast<size_t>(i) + 1);
  bindings[static_cast<size_t>(i)] = FieldBinding{start, width};
}

std::vector<std::string> EditorContext::AllFieldValues() const {
  std::vector<std::string> v(definition.fields.size());
  for (int i = 1; i < static_cast<int>(v.size()); ++i) v[static_cast<size_t>(i)] = FieldValue(i);
  return v;
}

}  // namespace forms
