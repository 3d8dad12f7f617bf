// The checks of one field value, as the field editor makes them when a
// field is left.
#include <gtest/gtest.h>

#include "forms/editor_testing.h"
#include "forms/record_editor.h"
#include "forms/record_editor_internal.h"

namespace forms {
namespace {

// Checks `value` typed into a field of `type` with the given Low and High
// (as a definition writes them: empty High = no upper limit); true when the
// value is accepted.
bool Accepted(int type, const std::string& low, const std::string& high, const std::string& value) {
  auto console = testing::HeadlessConsole("");
  frame::Frame f;
  testing::SetUpFrame(f, *console);
  testing::TestProgram program(nullptr);
  EditorContext ctx(f, program, "");
  FieldDefinition field;
  field.Type = type;
  field.Length = 8;
  field.Low = low;
  field.High = high;
  PrepareField(field, {});
  ctx.definition.fields = {FieldDefinition{}, field};
  ctx.FieldCount = 1;
  ctx.CurrentField = 1;
  ctx.field_length = field.Length;
  ctx.EditText = value;
  ctx.EditLength = static_cast<int>(value.size());
  ValidateField(ctx);
  return ctx.HookResult == kHookAccept;
}

TEST(FieldChecks, LowAndHighLimits) {
  struct Case {
    int type;
    const char* low;
    const char* high;
    const char* value;
    bool accepted;
  } cases[] = {
      // Numbers: limited only when there is a High; an empty Low then reads as 0.
      {2, "10", "", "5", true},
      {2, "10", "", "-3", true},
      {2, "", "100", "-5", false},
      {2, "", "100", "0", true},
      {2, "", "100", "101", false},
      {2, "10", "100", "9", false},
      {2, "10", "100", "10", true},
      {2, "10", "100", "100", true},
      {2, "-50", "50", "-50", true},
      {2, "-50", "50", "-51", false},
      // Texts: compared as texts, a Low also without a High.
      {1, "B", "", "A", false},
      {1, "B", "", "ZZZ", true},
      {1, "", "M", "N", false},
      {1, "", "M", "A", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Accepted(c.type, c.low, c.high, c.value), c.accepted)
        << "type " << c.type << " low \"" << c.low << "\" high \"" << c.high << "\" value " << c.value;
}

}  // namespace
}  // namespace forms
