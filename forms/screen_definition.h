// A screen definition: the title, the template pages and the field table of
// a form program, read from its definition text. Programs carry their
// definition compiled in as that text, so the same reader serves definition
// files read from disk. Since text may come from outside, what the program
// cannot work with (more fields than its tables hold, a field on a page that
// does not exist when there are several, a negative length, a row off the
// screen, valid values of length 0, a missing item) is reported, never
// trusted; every other value is taken as written: any field type, column or
// number of decimals, any page in a one-page definition, any number of
// template lines (those beyond row 24 are drawn on row 24).
//
// The text, in order:
//   the title line
//   template lines, one per screen row from row 3; "$$EOS" ends a page, "$$END"
//   the template; at most 79 characters a line
//   the field count (an item)
//   per field: ten integer items (Page, Type, Length, Row, Column, Required,
//   Decimals, UpperCase, ZeroFill, RightJustify), the Default as a line, then
//   Low, High and ValidValues as three text items
// ValidValues is a run of fixed-width values of the field's length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/editing/field_definition.h"

namespace forms {

using platform::editing::FieldDefinition;
using platform::editing::FieldTable;

// A Default of these three bytes marks a field the program edits itself.
inline const std::string kProgramEditedMarker = "\xfe\xfd\xfc";

inline constexpr int kMaxTemplateLineLength = 79;

struct ScreenDefinition {
  std::string title;
  std::vector<std::vector<std::string>> pages;  // pages 0..LastPage, their lines
  int LastPage = 0;
  int FieldCount = 0;
  FieldTable fields;  // 1..FieldCount (element 0 unused)
};

struct DefinitionOptions {
  int max_fields = 100;  // the size of the program's field tables
  // Today's month, day and year (two characters each) for a "??" default on
  // a date-part field; empty strings leave "??" as it stands.
  std::string today_month, today_day, today_year;
  bool day_first = false;  // exchange month and day columns
};

class DefinitionReader;

// Reads one field row at the reader's place (the ten integer items, the
// Default as a line, then Low, High and ValidValues as items) and checks
// what the editor cannot work with: a page that does not exist (only when
// `last_page` is above 0), a negative length, a row off the screen, valid
// values of length 0, a missing item.
// False with a message naming the line. The caller applies PrepareField.
bool ReadFieldRow(DefinitionReader& reader, int number, int last_page, FieldDefinition& field, std::string& error);

// Reads `text`; false with a message naming the line when the definition is
// not valid. `out` is complete only on success.
bool ParseScreenDefinition(std::string_view text, const DefinitionOptions& options, ScreenDefinition& out,
                           std::string& error);

// The field rules applied as each field is read: an empty High becomes the
// top value, an empty Default `Length` blanks, "??" on a date part today's
// part, the marker kept, ValidValues prepared into its list.
void PrepareField(FieldDefinition& field, const DefinitionOptions& options);

}  // namespace forms
