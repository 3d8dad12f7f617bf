/*
 * Turns the text of a screen definition into a ScreenDefinition: the title line, the template
 * pages up to "$$END", the field count, then the settings of each field. One DefinitionReader is
 * read front to back, so the order of the reads is the format itself. ParseScreenDefinition drives
 * it; for each field ReadFieldRow reads and checks the values, and only then does PrepareField
 * fill in what was left empty. The first fault ends the parse with false and a message in error.
 */
#include "forms/screen_definition.h"

#include "forms/definition_reader.h"
#include "platform/editing/field_checks.h"

namespace forms {
namespace pe = platform::editing;

namespace {

std::string At(const DefinitionReader& r, const std::string& what) {
  return "line " + std::to_string(r.line_number()) + ": " + what;
}

}  // namespace

// The numbers go into f before they are checked, so after false f can be partly filled; the four
// texts are stored only once all of them were read.
bool ReadFieldRow(DefinitionReader& r, int number, int last_page, FieldDefinition& f, std::string& error) {
  int v[10];
  static const char* const kNames[10] = {"Page",    "Type",     "Length",    "Row",      "Column",
                                          "Required", "Decimals", "UpperCase", "ZeroFill", "RightJustify"};
  for (int k = 0; k < 10; ++k) {
    auto n = r.ReadInteger();
    if (!n) {
      error = At(r, "field " + std::to_string(number) + ": " + kNames[k] + " is missing or not a number");
      return false;
    }
    v[k] = *n;
  }
  f.Page = v[0], f.Type = v[1], f.Length = v[2], f.Row = v[3], f.Column = v[4];
  f.Required = v[5], f.Decimals = v[6], f.UpperCase = v[7], f.ZeroFill = v[8], f.RightJustify = v[9];
  const std::string name = "field " + std::to_string(number) + ": ";
  // With one page every field is shown whatever its Page says, and the
  // editor never changes pages; with several it moves to the field's page,
  // which must exist.
  if (last_page > 0 && (f.Page < 0 || f.Page > last_page)) {
    error = At(r, name + "page " + std::to_string(f.Page) + " does not exist (last page " +
                      std::to_string(last_page) + ")");
    return false;
  }
  // Any Type is taken (the field editor edits one outside 1 to 11 like a
  // text field), and any Column and Decimals: what lies beyond the screen is
  // clipped. A negative length cannot size the field's texts.
  if (f.Length < 0) {
    error = At(r, name + "length " + std::to_string(f.Length) + " is negative");
    return false;
  }
  if (f.Row < 0 || f.Row > 25) {
    error = At(r, name + "row " + std::to_string(f.Row) + " is not 0 to 25");
    return false;
  }
  auto def = r.ReadLine();
  // Each item is read only if the one before it was there, so testing valid alone covers all four.
  // An item that is present but empty passes.
  auto low = def ? r.ReadItem() : std::nullopt;
  auto high = low ? r.ReadItem() : std::nullopt;
  auto valid = high ? r.ReadItem() : std::nullopt;
  if (!valid) {
    error = At(r, name + "the Default line or the Low, High, ValidValues items are missing");
    return false;
  }
  // Valid values are entries of the field's length: with a length of 0 the
  // list would have no end.
  if (f.Length == 0 && !valid->empty()) {
    error = At(r, name + "a field of length 0 cannot have valid values");
    return false;
  }
  f.Default = *def;
  f.Low = *low;
  f.High = *high;
  f.ValidValues = *valid;
  return true;
}

// Needs a Length already checked as not negative, since it becomes the size of the blank Default:
// a Length of 4 gives four spaces.
void PrepareField(FieldDefinition& f, const DefinitionOptions& o) {
  if (f.High.empty()) f.High = pe::kTopValue;
  if (f.Default.empty()) {
    f.Default.assign(static_cast<size_t>(f.Length), ' ');
  } else if (f.Default == "??") {
    if (f.Type == pe::kTypeMonth && !o.today_month.empty()) f.Default = o.today_month;
    if (f.Type == pe::kTypeDay && !o.today_day.empty()) f.Default = o.today_day;
    if (f.Type == pe::kTypeYear && !o.today_year.empty()) f.Default = o.today_year;
  }
  f.ValidValues = pe::ValidListService(f.ValidValues, f.Length);
}

bool ParseScreenDefinition(std::string_view text, const DefinitionOptions& options, ScreenDefinition& out,
                           std::string& error) {
  DefinitionReader r(text);
  ScreenDefinition def;
  auto title = r.ReadLine();
  if (!title) {
    error = "the definition is empty";
    return false;
  }
  def.title = *title;
  // The first page exists before any line is read, so "$$EOS" separates pages: none gives LastPage
  // 0, one gives LastPage 1, even if no line follows it.
  def.pages.emplace_back();
  for (;;) {
    auto line = r.ReadLine();
    if (!line) {
      error = At(r, "the template has no \"$$END\" line");
      return false;
    }
    if (*line == "$$END") break;
    if (*line == "$$EOS") {
      def.pages.emplace_back();
      continue;
    }
    if (static_cast<int>(line->size()) > kMaxTemplateLineLength) {
      error = At(r, "a template line is longer than 79 characters");
      return false;
    }
    def.pages.back().push_back(*line);
  }
  def.LastPage = static_cast<int>(def.pages.size()) - 1;
  auto count = r.ReadInteger();
  if (!count) {
    error = At(r, "the field count is missing or not a number");
    return false;
  }
  if (*count < 0 || *count > options.max_fields) {
    error = At(r, "the field count " + std::to_string(*count) + " is not 0 to " +
                      std::to_string(options.max_fields));
    return false;
  }
  def.FieldCount = *count;
  // Fields are numbered from 1, so the table has one element more than FieldCount: 3 fields make 4
  // elements, and element 0 keeps its default values.
  def.fields.assign(static_cast<size_t>(def.FieldCount) + 1, FieldDefinition{});
  for (int i = 1; i <= def.FieldCount; ++i) {
    if (!ReadFieldRow(r, i, def.LastPage, def.fields[static_cast<size_t>(i)], error)) return false;
    PrepareField(def.fields[static_cast<size_t>(i)], options);
  }
  if (options.day_first) {
    int p1 = 1, p2 = 2;
    pe::DateOrderService(p1, p2, def.fields);
  }
  // Assigned only here, so a failed parse leaves the caller's out as it was.
  out = std::move(def);
  return true;
}

}  // namespace forms
