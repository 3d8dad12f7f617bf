// The report options' field-information window, which every help key opens
// in place of the form engine's help: the current field's help text, for
// the printer field the defined printers below it, and the field's rules.
#pragma once

#include <string>
#include <vector>

#include "forms/editor_context.h"
#include "reports/rptopts/field_default_codes.h"

namespace reports {

inline constexpr int kMaxInfoLines = 100;

// The help lines of field i: its FieldHelpText, or, when that begins with
// "@" and a signed number, the text of the field that many places away
// (again and again). A reference outside fields 1 to count, or a walk that
// leads round in a circle, shows the field's own text. Each piece in front
// of a CR LF is a line; at most kMaxInfoLines.
std::vector<std::string> FieldHelpLines(const FieldCodeTable& codes, int field, int count);

// The two rule lines of a field: required, length and kind, valid values;
// default, low and high.
std::vector<std::string> FieldRuleLines(const forms::FieldDefinition& field);

// The window over the current field (ctx.CurrentField; none when below 1),
// paged with PgDn/Down, PgUp/Up and Home until Esc.
void ShowFieldInfoWindow(forms::EditorContext& ctx, const std::vector<std::string>& lines);

}  // namespace reports
