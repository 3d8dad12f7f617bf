/*
 * Keeps field values in one of two places: a field bound to positions of the record image is read
 * from and written to that buffer, and a field without a binding, or with no buffer attached,
 * lives in the editor's own value table. BindField sets the choice per field, and the reading and
 * writing calls both test it afresh. The tables are indexed from 1, so slot 0 stays unused and
 * index checks begin at 1.
 */
#include "forms/editor_context.h"

#include "forms/editor_state_internal.h"
#include "platform/text/text.h"

namespace forms {

using platform::text::PadOrCut;

// The parameter hides the member of the same name: the text moves into the editor state, and the
// member table starts empty.
EditorContext::EditorContext(frame::Frame& f, ProgramRoutines& r, std::string definition)
    : frame(f), keys(*f.console), editor_(std::make_unique<EditorState>(r, std::move(definition))) {}

// Defined here because the unique_ptr needs the complete EditorState, which the header only
// declares.
EditorContext::~EditorContext() = default;

EditorState& Editor(EditorContext& ctx) { return *ctx.editor_; }
const EditorState& Editor(const EditorContext& ctx) { return *ctx.editor_; }

std::string EditorContext::FieldValue(int i) const {
  const auto& f = definition.fields;
  const EditorState& e = *editor_;
  if (i < 1 || i >= static_cast<int>(f.size())) return std::string();
  const FieldBinding b = i < static_cast<int>(e.bindings.size()) ? e.bindings[static_cast<size_t>(i)] : FieldBinding{};
  if (b.start > 0 && RecordImage) {
    // substr throws when it starts past the end, hence the size test. With start 11 and width 5, a
    // 12-byte image yields 2 characters and the resize adds 3 blanks.
    std::string v = RecordImage->size() >= static_cast<size_t>(b.start - 1)
                        ? RecordImage->substr(static_cast<size_t>(b.start - 1), static_cast<size_t>(b.width))
                        : std::string();
    v.resize(static_cast<size_t>(b.width), ' ');
    return v;
  }
  if (i < static_cast<int>(e.own_values.size()))
    return PadOrCut(e.own_values[static_cast<size_t>(i)], f[static_cast<size_t>(i)].Length);
  return std::string(static_cast<size_t>(f[static_cast<size_t>(i)].Length), ' ');
}

void EditorContext::SetFieldValue(int i, const std::string& text) {
  const auto& f = definition.fields;
  EditorState& e = *editor_;
  if (i < 1 || i >= static_cast<int>(f.size())) return;
  const FieldBinding b = i < static_cast<int>(e.bindings.size()) ? e.bindings[static_cast<size_t>(i)] : FieldBinding{};
  if (b.start > 0 && RecordImage) {
    const size_t need = static_cast<size_t>(b.start - 1 + b.width);
    // replace throws if it starts past the end, so a short image first grows with blanks; start
    // 11, width 5 needs 15 bytes.
    if (RecordImage->size() < need) RecordImage->resize(need, ' ');
    RecordImage->replace(static_cast<size_t>(b.start - 1), static_cast<size_t>(b.width), PadOrCut(text, b.width));
    return;
  }
  if (e.own_values.size() < f.size()) e.own_values.resize(f.size());
  e.own_values[static_cast<size_t>(i)] = PadOrCut(text, f[static_cast<size_t>(i)].Length);
}

// A start of 0 unbinds the field, which then uses its own value again.
void EditorContext::BindField(int i, int start, int width) {
  if (i < 1) return;
  auto& bindings = editor_->bindings;
  if (bindings.size() <= static_cast<size_t>(i)) bindings.resize(static_cast<size_t>(i) + 1);
  bindings[static_cast<size_t>(i)] = FieldBinding{start, width};
}

std::vector<std::string> EditorContext::AllFieldValues() const {
  std::vector<std::string> v(definition.fields.size());
  for (int i = 1; i < static_cast<int>(v.size()); ++i) v[static_cast<size_t>(i)] = FieldValue(i);
  return v;
}

bool EditorContext::RunningThroughToEnd() const { return editor_->skip_to_end; }

void EditorContext::DoWithoutHelpFile() {
  editor_->HelpTried = true;
  editor_->HelpFileOpen = false;
}

void EditorContext::InsertLeadingFields(const FieldTable& leading, int count) {
  EditorState& e = *editor_;
  auto& fields = definition.fields;
  const int kept = FieldCount;
  const std::size_t size = static_cast<std::size_t>(count + kept + 1);
  fields.resize(size);
  e.own_values.resize(size);
  e.DuplicateValue.resize(size);
  e.SearchText.resize(size);
  // Only ever grown, since BindField may have made it longer than the field table.
  if (e.bindings.size() < size) e.bindings.resize(size);
  // The last one first, so that the ranges may overlap. With nothing to put
  // in front nothing moves.
  for (int i = kept; count > 0 && i >= 1; --i) {
    const auto from = static_cast<std::size_t>(i), to = static_cast<std::size_t>(i + count);
    fields[to] = fields[from];
    e.own_values[to] = e.own_values[from];
    e.DuplicateValue[to] = e.DuplicateValue[from];
    e.SearchText[to] = e.SearchText[from];
    e.bindings[to] = e.bindings[from];
  }
  for (int i = 1; i <= count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    fields[k] = leading[k];
    e.own_values[k].clear();
    // Takes its length from the definition copied just above, so that copy must come first.
    e.DuplicateValue[k].assign(static_cast<std::size_t>(fields[k].Length), ' ');
    e.SearchText[k].clear();
    e.bindings[k] = FieldBinding{};
  }
  definition.FieldCount = FieldCount = kept + count;
}

}  // namespace forms
