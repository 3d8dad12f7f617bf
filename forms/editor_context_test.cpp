// The field values of the context: bound to the record image or kept by the
// editor, and moved with their fields when a program puts fields in front.
#include "forms/editor_context.h"

#include <gtest/gtest.h>

#include "forms/editor_testing.h"

namespace forms {
namespace {

FieldDefinition TextField(int length) {
  FieldDefinition f;
  f.Type = platform::editing::kTypeText;
  f.Length = length;
  return f;
}

TEST(EditorContextFields, LeadingFieldsPushTheOthersBackWithTheirValues) {
  auto console = testing::HeadlessConsole("");
  frame::Frame f;
  testing::SetUpFrame(f, *console);
  ProgramRoutines routines;
  EditorContext ctx(f, routines, "");
  std::string record = "ABCDEFGH";
  ctx.RecordImage = &record;
  ctx.definition.fields = {FieldDefinition{}, TextField(3), TextField(4)};
  ctx.definition.FieldCount = ctx.FieldCount = 2;
  ctx.BindField(1, 3, 3);  // "CDE" of the record
  ctx.SetFieldValue(2, "own");

  ctx.InsertLeadingFields({FieldDefinition{}, TextField(2), TextField(5), TextField(1)}, 3);

  EXPECT_EQ(ctx.FieldCount, 5);
  EXPECT_EQ(ctx.definition.FieldCount, 5);
  EXPECT_EQ(ctx.field(2).Length, 5);
  EXPECT_EQ(ctx.field(4).Length, 3);
  const std::vector<std::string> values = {"", "  ", "     ", " ", "CDE", "own "};
  EXPECT_EQ(ctx.AllFieldValues(), values);
  ctx.SetFieldValue(4, "xyz");  // still bound to the record
  EXPECT_EQ(record, "ABxyzFGH");
  ctx.SetFieldValue(1, "Q");  // a new field is the editor's own
  EXPECT_EQ(record, "ABxyzFGH");
  EXPECT_EQ(ctx.FieldValue(1), "Q ");
}

}  // namespace
}  // namespace forms
