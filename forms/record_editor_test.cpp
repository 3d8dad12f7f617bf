#include "forms/record_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "forms/editor_testing.h"
#include "forms/record_editor_internal.h"
#include "platform/program_error.h"
#include "testing/base/files.h"
#include "testing/base/temp_dir.h"

namespace forms {
namespace {

using testing::MemoryFile;
using testing::TestProgram;
using testing::TestRecord;

// One headless run of the test program over a memory file.
struct EditorRun {
  explicit EditorRun(const std::string& script) : console(testing::HeadlessConsole(script, &shown)), program(&file) {
    testing::SetUpFrame(frame, *console);
  }
  // Runs the editor; false when the script ran out while it waited for keys.
  bool Go() {
    EditorContext ctx(frame, program, testing::kTestDefinition);
    try {
      RecordEditorRun(ctx);
      ended_with_switch = RecordEditorEndStep(ctx);
    } catch (const testing::ScriptSpent&) {
      return false;
    }
    last_field_values = ctx.AllFieldValues();
    return true;
  }
  std::vector<std::string> Records() const { return file.Records(); }

  testing::ShownScreens shown;
  std::unique_ptr<platform::Console> console;
  frame::Frame frame;
  MemoryFile file{testing::kTestRecordLength, 1, 4};
  TestProgram program;
  bool ended_with_switch = false;
  std::vector<std::string> last_field_values;
};

TEST(RecordEditor, AddsWithDefaultsAndGoesOnToTheNextRecord) {
  EditorRun run("<F1>ab<Enter>Smith<Enter><Enter>12.5<Enter><Enter><Enter><Enter>hello<Enter>"
          "<Esc><Esc>");
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 1u);
  EXPECT_EQ(run.Records()[0], TestRecord("AB", "Smith", "A", "12.50", "030791", "hello"));
  EXPECT_EQ(run.program.direct_hook_calls, 2);  // once per record begun
  EXPECT_TRUE(run.shown.EverShownAt(1, "Test Records"));
  EXPECT_TRUE(run.shown.EverShownAt(24, "<F9>=Completed"));
  EXPECT_TRUE(run.shown.EverShownAt(3, "Note:"));  // the second page while its field was edited
  EXPECT_FALSE(run.ended_with_switch);
}

TEST(RecordEditor, AddKeysZeroAndInsAndLetterAllAdd) {
  for (const char* key : {"0", "<Ins>", "a", "A"}) {
    EditorRun run(std::string(key) + "cd<F9><Esc><Esc>");
    ASSERT_TRUE(run.Go()) << key;
    ASSERT_EQ(run.Records().size(), 1u) << key;
    EXPECT_EQ(run.Records()[0].substr(0, 4), "CD  ") << key;
  }
}

TEST(RecordEditor, F9StopsOnABlankRequiredField) {
  EditorRun run("<F1>ab<F9>b<F9><Esc><Esc>");
  run.program.on_init = [](EditorContext& ctx) {
    ctx.RepeatInit = 1;
    if (ctx.FieldCount >= 3) ctx.field(3).Default = " ";
  };
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 1u);
  EXPECT_EQ(run.Records()[0], TestRecord("AB", "", "B", "", "030791", ""));
}

TEST(RecordEditor, RefusedValuesKeepTheCursorOnTheField) {
  // Type D is not in the list, 12345.678 is out of range, 13 is not a month.
  EditorRun run("<F1>ab<Enter><Enter>d<Enter>b<Enter>99999<Enter>5<Enter>13<Enter>12<F9><Esc><Esc>");
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 1u);
  EXPECT_EQ(run.Records()[0], TestRecord("AB", "", "B", "5.00", "120791", ""));
}

TEST(RecordEditor, FloatingDecimalsTakeThePlacesTyped) {
  EditorRun run("<F1>ab<Enter><Enter><Enter>0.5<F9>cd<Enter><Enter><Enter>.123456<F9>ef<Enter><Enter><Enter>7<F9>"
                "<Esc><Esc>");
  run.program.on_init = [](EditorContext& ctx) {
    ctx.RepeatInit = 1;
    if (ctx.FieldCount >= 4) ctx.field(4).Decimals = -2;
  };
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 3u);
  EXPECT_EQ(run.Records()[0].substr(25, 7), "    0.5");
  EXPECT_EQ(run.Records()[1].substr(25, 7), "   0.12");  // 6 places is not below 7 - 1: at most 2
  EXPECT_EQ(run.Records()[2].substr(25, 7), "   7.00");
}

TEST(RecordEditor, AWriteFailureTheProgramReportedGetsNoDuplicateMessage) {
  EditorRun run("<F1>ab<F9><Esc><Esc>");
  run.program.on_file_operation = [&run](EditorContext& ctx) {
    if (ctx.frame.data.op != platform::kOpInsert) {
      run.file.Operate(ctx.frame.data);
      return;
    }
    ctx.frame.data.status = 4;  // a related record of the program's could not be written
    ctx.WriteFailureShown = true;
  };
  ASSERT_TRUE(run.Go());
  EXPECT_FALSE(run.shown.EverShownAt(25, "Record already exists.  Duplicates not allowed.  Press <Esc> to continue."));
  EXPECT_TRUE(run.Records().empty());
}

TEST(RecordEditor, DuplicateKeyIsRefusedWithTheMessage) {
  EditorRun run("<F1>ab<F9> cd<F9><Esc><Esc>");
  run.file.Put(TestRecord("AB", "Existing"));
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record already exists.  Duplicates not allowed.  Press <Esc> to continue."));
  ASSERT_EQ(run.Records().size(), 2u);
  EXPECT_EQ(run.Records()[0], TestRecord("AB", "Existing"));
  EXPECT_EQ(run.Records()[1].substr(0, 4), "CD  ");
  EXPECT_EQ(run.program.inserts, 2);
}

TEST(RecordEditor, F10DuplicatesTheLastCompletedRecord) {
  EditorRun run("<F1>ab<Enter>Smith<F9>cd<Enter><F10><F9><Esc><Esc>");
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 2u);
  EXPECT_EQ(run.Records()[1], TestRecord("CD", "Smith"));
}

class WithRecords : public ::testing::Test {
 protected:
  void Fill(EditorRun& run) {
    run.file.Put(TestRecord("CD", "Jones"));
    run.file.Put(TestRecord("AB", "Smith"));
    run.file.Put(TestRecord("ABC", "Brown"));
    run.file.Put(TestRecord("EF", "Smithers"));
  }
};

TEST_F(WithRecords, SearchByKeyPrefixThenSearchNextToTheEnd) {
  EditorRun run("<F4>ab<F9><F5><F5> <Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShown("Name: Smith "));
  EXPECT_TRUE(run.shown.EverShown("Name: Brown"));
  EXPECT_FALSE(run.shown.EverShown("Name: Jones"));  // outside the prefix
  EXPECT_TRUE(run.shown.EverShownAt(25, "No more records in this direction."));
}

TEST_F(WithRecords, SearchByContentsIgnoresCase) {
  EditorRun run("<F4><Enter>mit<F9><F5><F5> <Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShown("Name: Smith "));
  EXPECT_TRUE(run.shown.EverShown("Name: Smithers"));
  EXPECT_FALSE(run.shown.EverShown("Name: Brown"));
  EXPECT_FALSE(run.shown.EverShown("Name: Jones"));
}

TEST(RecordEditor, EscStopsALongSearchAndKeysTypedBeforeAShortOneAreKept) {
  {
    // No record matches: the search reads the whole file unless stopped.
    EditorRun run("<F4><Enter>zz<F9><Esc><Esc>");
    for (int i = 0; i < 200; ++i) run.file.Put(TestRecord("K" + std::to_string(1000 + i).substr(1), "Name"));
    ASSERT_TRUE(run.Go());
    EXPECT_FALSE(run.shown.EverShown("Record not found."));
  }
  {
    EditorRun run("<F4><Enter>zz<F9> <Esc>");
    run.file.Put(TestRecord("K1", "Name"));
    ASSERT_TRUE(run.Go());
    EXPECT_TRUE(run.shown.EverShown("Record not found."));
  }
}

TEST_F(WithRecords, NothingFound) {
  EditorRun run("<F4>zz<F9> <Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record not found.  Press any key to continue."));
}

TEST_F(WithRecords, NextAndPreviousToBothEnds) {
  // From AB: next ABC, CD, EF, then the end; previous back to AB and the start.
  EditorRun run("<F4>ab<F9><F7><F7><F7><F7> <F8><F8><F8><F8> <Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShown("Name: Jones"));
  EXPECT_TRUE(run.shown.EverShown("Name: Smithers"));
  EXPECT_TRUE(run.shown.EverShownAt(25, "No more records in this direction."));
  EXPECT_TRUE(run.shown.EverShownAt(25, "No previous records in this direction."));
  EXPECT_EQ(run.Records().size(), 4u);
}

TEST_F(WithRecords, ChangeWritesTheRecordAndShowsItAgain) {
  EditorRun run("<F4>cd<F9><F2><Enter>Jonas<F9><Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Records()[2], TestRecord("CD", "Jonas"));
  EXPECT_EQ(run.program.updates, 1);
}

TEST_F(WithRecords, ChangingTheKeyGoesOnToTheNeighbour) {
  EditorRun run("<F4>cd<F9><F2>zz<F9><Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  const auto r = run.Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[3], TestRecord("ZZ", "Jones"));
  EXPECT_FALSE(r[2].substr(0, 4) == "CD  ");
}

TEST_F(WithRecords, ConflictWithAnUnchangedRecordIsRetriedSilently) {
  EditorRun run("<F4>cd<F9><F2><Enter>Jonas<F9><Esc><Esc>");
  Fill(run);
  run.file.force_changed = 1;
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Records()[2], TestRecord("CD", "Jonas"));
  EXPECT_EQ(run.file.update_calls, 2);
  EXPECT_FALSE(run.shown.EverShownAt(25, "another workstation"));
}

TEST_F(WithRecords, ConflictThatNeverClearsIsBoundedAndKeepsTheEdit) {
  // Refused every time: three tries, then the message; the operator's
  // values stay for another attempt, which Esc abandons here.
  EditorRun run("<F4>cd<F9><F2><Enter>Jonas<F9> <Esc><Esc><Esc>");
  Fill(run);
  run.file.force_changed = 1000;
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.file.update_calls, 3);
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record was changed at another workstation."));
  EXPECT_TRUE(run.shown.EverShown("Name: Jonas"));
  EXPECT_EQ(run.Records()[2], TestRecord("CD", "Jones"));
}

TEST_F(WithRecords, ConflictWithAChangedRecordShowsItAndTheNextChangeIsKept) {
  // The other workstation renames the record while it is edited: the message,
  // its record shown and edited; the operator's next change is written even
  // when another (contents-neutral) conflict comes on that write.
  EditorRun run("<F4>cd<F9><F2><Enter>Jonas<F9> <Enter><Enter>B<F9><Esc><Esc>");
  Fill(run);
  bool changed = false;
  run.file.before_write = [&](int op) {
    if (changed) return;
    changed = true;
    run.file.ChangeElsewhere("CD  ", TestRecord("CD", "Jones-Other", "C"));
  };
  run.program.updates = 0;
  int writes = 0;
  run.program.on_init = [&](EditorContext&) {};
  auto& file = run.file;
  file.before_write = [&, first = true](int op) mutable {
    ++writes;
    if (first) {
      first = false;
      file.ChangeElsewhere("CD  ", TestRecord("CD", "Jones-Other", "C"));
    } else if (writes == 2) {
      file.force_changed = 1;  // the stored record is as re-read: only a retry
    }
  };
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record was changed at another workstation."));
  EXPECT_TRUE(run.shown.EverShown("Name: Jones-Other"));
  EXPECT_EQ(run.Records()[2], TestRecord("CD", "Jones-Other", "B"));
}

TEST_F(WithRecords, DeleteShowsTheNeighbour) {
  // Stepped to CD with F7 (no criteria): after the delete the next record, EF.
  EditorRun run("<F4><F9><F7><F7><F3>y<Enter><Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  const auto r = run.Records();
  ASSERT_EQ(r.size(), 3u);
  for (const auto& rec : r) EXPECT_NE(rec.substr(0, 4), "CD  ");
  EXPECT_EQ(run.program.deletes, 1);
  EXPECT_TRUE(run.shown.EverShown("Name: Smithers"));
}

TEST_F(WithRecords, DeleteAfterASearchGoesOnToTheNextMatchingRecordOnly) {
  // Found by "CD": no other record matches, so no record stays shown.
  EditorRun run("<F4>cd<F9><F3>y<Enter><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Records().size(), 3u);
  EXPECT_FALSE(run.shown.EverShown("Name: Smithers"));
}

TEST_F(WithRecords, DeleteQuestionAsksAgainAndKeepsItsAnswerOutOfTheFields) {
  // "?" is an answer like any other here (no help window); "N" keeps the record.
  EditorRun run("<F4>cd<F9>.?<Enter>x<Enter>n<Enter><Del><Esc><Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Records().size(), 4u);
  EXPECT_TRUE(run.shown.EverShownAt(25, "Should I delete this record? (Y/N)"));
  EXPECT_FALSE(run.shown.EverShown("Field help"));
  EXPECT_EQ(run.program.deletes, 0);
}

TEST_F(WithRecords, DeleteOfARecordChangedElsewhereIsRefused) {
  EditorRun run("<F4>cd<F9><F3>y<Enter> <Esc><Esc>");
  Fill(run);
  run.file.before_write = [&](int op) { run.file.ChangeElsewhere("CD  ", TestRecord("CD", "Changed")); };
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Records().size(), 4u);
  EXPECT_TRUE(run.shown.EverShown("Name: Changed"));
}

TEST_F(WithRecords, ADuplicateKeyOnAChangeIsToldAndTheRecordIsEditedAgain) {
  // CD's key made AB, which exists: the message, then the same record is
  // edited again, and a free key is written.
  EditorRun run("<F4>cd<F9><F2>ab<F9> zz<F9><Esc><Esc>");
  Fill(run);
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record already exists.  Duplicates not allowed.  Press <Esc> to continue."));
  const auto r = run.Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], TestRecord("AB", "Smith"));
  EXPECT_EQ(r[3], TestRecord("ZZ", "Jones"));
}

// A write the file answers as busy (another workstation holds it, or a
// lock of it, beyond the wait) is told, and nothing is lost: the record is
// edited again (or stays shown) and the next attempt is written.
TEST_F(WithRecords, AWriteTheFileAnswersBusyIsToldAndCanBeTriedAgain) {
  struct Case {
    int op;
    const char* keys;
  } cases[] = {
      {platform::kOpInsert, "<F1>zz<F9> <F9><Esc><Esc>"},
      {platform::kOpUpdate, "<F4>cd<F9><F2><Enter>Jonas<F9> <F9><Esc><Esc>"},
      {platform::kOpDelete, "<F4>cd<F9><F3>y<Enter> <F3>y<Enter><Esc><Esc>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditorRun run(c.keys);
    Fill(run);
    bool refused = false;
    run.program.on_file_operation = [&](EditorContext& ctx) {
      if (ctx.frame.data.op == c.op && !refused) {
        refused = true;
        ctx.frame.data.status = platform::kStatusFileHeld;
        return;
      }
      run.file.Operate(ctx.frame.data);
    };
    ASSERT_TRUE(run.Go());
    EXPECT_TRUE(run.shown.EverShownAt(25, "File busy at another workstation: not written.  Press <Esc> to continue."));
    EXPECT_FALSE(run.shown.EverShownAt(25, "Record already exists."));
    const auto r = run.Records();
    if (c.op == platform::kOpInsert) EXPECT_EQ(r.back().substr(0, 4), "ZZ  ");
    if (c.op == platform::kOpUpdate) EXPECT_EQ(r[2], TestRecord("CD", "Jonas"));
    if (c.op == platform::kOpDelete) EXPECT_EQ(r.size(), 3u);
  }
}

TEST_F(WithRecords, ARecordThatCannotBeReadAgainEndsTheRecordShown) {
  // Another workstation deletes or changes CD at the moment the editor
  // writes it (the write answers 80 and the record is gone) or steps to its
  // neighbour before a key change or a delete. Each time the message, and
  // the editor is back in the first command loop, where Esc ends the run.
  enum class Then { kGone, kChanged };
  struct Case {
    const char* name;
    const char* keys;
    int trigger_op;  // the operation at which the other workstation acts
    Then then;
    std::size_t records_left;
  } cases[] = {
      {"update meets a deleted record", "<F4>cd<F9><F2><Enter>Jonas<F9> <Esc>", platform::kOpUpdate, Then::kGone, 3},
      {"delete meets a deleted record", "<F4>cd<F9><F3>y<Enter> <Esc>", platform::kOpDelete, Then::kGone, 3},
      {"key change of a record changed", "<F4>cd<F9><F2>zz<F9> <Esc>", platform::kOpNext, Then::kChanged, 4},
      {"delete of a record changed", "<F4>cd<F9><F3>y<Enter> <Esc>", platform::kOpNext, Then::kChanged, 4},
  };
  for (const Case& c : cases) {
    EditorRun run(c.keys);
    Fill(run);
    bool acted = false;
    run.program.on_file_operation = [&](EditorContext& ctx) {
      const int op = ctx.frame.data.op;
      const bool writing = run.program.updates + run.program.deletes > 0;
      if (!acted && writing && op == c.trigger_op) {
        acted = true;
        if (c.then == Then::kGone) {
          run.file.ChangeElsewhere("CD  ", "");
          ctx.frame.data.status = platform::kStatusChanged;
          return;
        }
        run.file.ChangeElsewhere("CD  ", TestRecord("CD", "Other"));
      }
      run.file.Operate(ctx.frame.data);
    };
    EXPECT_TRUE(run.Go()) << c.name;
    EXPECT_TRUE(acted) << c.name;
    EXPECT_TRUE(run.shown.EverShownAt(25, "Record could not be read again.")) << c.name;
    const auto r = run.Records();
    EXPECT_EQ(r.size(), c.records_left) << c.name;
    if (c.then == Then::kChanged && r.size() == 4u) {
      EXPECT_EQ(r[2], TestRecord("CD", "Other")) << c.name;
    }
  }
}

TEST(RecordEditor, AKeyTypedDuringASearchDoesNotAnswerTheMessageAfterIt) {
  // The search reads 200 records and takes the "x" typed meanwhile; the
  // message that follows waits for the next key, the Esc.
  struct Case {
    const char* name;
    const char* keys;
    const char* message;
  } cases[] = {
      {"not found", "<F4><Enter>zz<F9>x<Esc><F1>ab<F9><Esc><Esc>", "Record not found."},
      // Found A0 by its name, then a search for the next match to the end;
      // the record stays shown for the delete that follows (whose step on to
      // the next match the first Esc after it stops).
      {"no more records", "<F4><Enter>nam<F9><F5>x<Esc>.y<Enter><Esc><Esc>", "No more records in this direction."},
  };
  for (const Case& c : cases) {
    EditorRun run(c.keys);
    run.file.Put(TestRecord("A0", "Name"));
    for (int i = 0; i < 200; ++i) run.file.Put(TestRecord("K" + std::to_string(1000 + i).substr(1), "Other"));
    EXPECT_TRUE(run.Go()) << c.name;
    EXPECT_TRUE(run.shown.EverShownAt(25, c.message)) << c.name;
    const auto r = run.Records();
    if (std::string(c.name) == "not found") {
      EXPECT_EQ(r.size(), 202u) << c.name;  // AB added after the message
    } else {
      EXPECT_EQ(r.size(), 200u) << c.name;  // A0 deleted
      EXPECT_TRUE(run.shown.EverShownAt(25, "Should I delete this record? (Y/N)")) << c.name;
    }
  }
}

TEST(RecordEditor, AnImpossibleDateIsRefusedAtItsDayWhenTheRecordIsCompleted) {
  // The day is checked against its month and year again at the end of the
  // pass: there the day is refused and edited again (28 then completes it).
  struct Case {
    const char* name;
    bool day_first;
    const char* stored;  // a record shown and changed, or none: added
    const char* keys;
    const char* date;    // the date written, month day year
  } cases[] = {
      {"day first: 30 then February", true, nullptr,
       "<F1>ab<Enter><Enter><Enter><Enter>30<Enter>02<Enter><F9>28<F9><Esc><Esc>", "022891"},
      {"day first: month changed after the day", true, nullptr,
       "<F1>ab<Enter><Enter><Enter><Enter>31<Enter>12<Enter><Up>11<Enter><F9>30<F9><Esc><Esc>", "113091"},
      {"the year changed after the day", false, "022924",
       "<F4>ab<F9><F2><Enter><Enter><Enter><Enter><Enter><Enter>25<F9>28<F9><Esc><Esc>", "022825"},
  };
  for (const Case& c : cases) {
    EditorRun run(c.keys);
    if (c.day_first) {
      run.frame.date_order = 0;
      run.frame.chain.SuiteConfig[105] = '\0';
    }
    if (c.stored) run.file.Put(TestRecord("AB", "", "A", "", c.stored));
    EXPECT_TRUE(run.Go()) << c.name;
    EXPECT_EQ(run.Records(), std::vector<std::string>{TestRecord("AB", "", "A", "", c.date)}) << c.name;
  }
}

TEST(RecordEditor, PageKeysWrapBothWays) {
  EditorRun run("<PgDn><PgDn><PgUp><Esc>");
  ASSERT_TRUE(run.Go());
  int note_screens = 0;
  for (const auto& s : run.shown.screens)
    if (s[2].find("Note:") != std::string::npos) ++note_screens;
  EXPECT_GE(note_screens, 2);  // page 1 after the first PgDn and after PgUp from page 0
}

TEST(RecordEditor, PageKeysInTheRecordShownLoopShowTheRecordsOtherPage) {
  EditorRun run("<F4>ab<F9><PgDn><PgUp><Esc><Esc>");
  run.file.Put(TestRecord("AB", "Smith", "A", "", "030791", "remember"));
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShown("Note: remember"));
}

TEST(RecordEditor, HintBlinksOnlyAfterSevenSecondsWithoutAKey) {
  {
    EditorRun run("<Wait 3000><Esc>");
    ASSERT_TRUE(run.Go());
    EXPECT_FALSE(run.shown.EverShown("to change to another command."));
  }
  {
    EditorRun run("<Wait 7500><Esc>");
    ASSERT_TRUE(run.Go());
    EXPECT_TRUE(run.shown.EverShownAt(25, "to change to another command."));
  }
  {
    EditorRun run("<Wait 7500><Esc>");
    run.frame.chain.SuiteConfig[179] = 'X';  // hint off
    ASSERT_TRUE(run.Go());
    EXPECT_FALSE(run.shown.EverShown("to change to another command."));
  }
}

TEST(RecordEditor, CommandLineEnterTakesTheHighlightedCommand) {
  // Tab moves the highlight from Add to Search; Enter searches (here: Esc).
  EditorRun run("<Tab><Enter><Esc><Esc>");
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Press <Enter> to SEARCH for an existing record"));
  EXPECT_TRUE(run.shown.EverShownAt(24, "Enter search info & press <F9>."));
}

TEST(RecordEditor, ProgramEditedFieldWithoutHooksIsTakenAsItStands) {
  EditorRun run("<F1>ab<Enter><Enter><Enter><Enter><Enter><Enter><Enter><F9><Esc><Esc>");
  run.program.on_init = [](EditorContext& ctx) {
    ctx.RepeatInit = 1;
    if (ctx.FieldCount >= 2) ctx.field(2).Default = kProgramEditedMarker;
  };
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 1u);
  EXPECT_EQ(run.Records()[0], TestRecord("AB", ""));
}

TEST(RecordEditor, HooksAreRaisedOnlyWhenEnabled) {
  {
    EditorRun run("<F1>ab<F9><Esc><Esc>");
    ASSERT_TRUE(run.Go());
    EXPECT_TRUE(run.program.hook_codes.empty());
  }
  {
    EditorRun run("<F1>ab<F9><Esc><Esc>");
    run.program.on_init = [](EditorContext& ctx) { ctx.HookCode = kHooksEnabled; };
    ASSERT_TRUE(run.Go());
    const auto& c = run.program.hook_codes;
    for (int code : {kHookBeforePage, kHookAfterPage, kHookKeyRead, kHookBeforeField, kHookNextField,
                     kHookAfterWrite, kHookFieldEsc})
      EXPECT_NE(std::find(c.begin(), c.end(), code), c.end()) << code;
  }
}

TEST(RecordEditor, FieldHelpFromTheHelpFile) {
  const suite_testing::TempDir dir;
  suite_testing::WriteFile(dir / "TESTPROG.HLP",
                           "[GENERAL]\nA program for tests.\n[FIELD 1]\nThe code of the record.\n");
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EditorRun run("?<Enter><F1>?<Enter><Esc><Esc>");
  const bool ok = run.Go();
  std::filesystem::current_path(old);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(run.shown.EverShown("A program for tests."));
  EXPECT_TRUE(run.shown.EverShown("The code of the record."));
  EXPECT_TRUE(run.shown.EverShown("Length 4   Required"));
}

TEST(RecordEditor, SingleRecordModeInsertsAndEditsTheFirstRecord) {
  EditorRun run("ab<Enter>Options<Enter>b<F9>");
  run.program.on_init = [](EditorContext& ctx) { ctx.SingleRecordMode = true; };
  ASSERT_TRUE(run.Go());
  ASSERT_EQ(run.Records().size(), 1u);
  EXPECT_EQ(run.Records()[0].substr(0, 24), TestRecord("AB", "Options").substr(0, 24));
}

TEST(RecordEditor, SingleRecordConflictKeepsTheValuesForANewAttempt) {
  EditorRun run("ab<Enter>Options<F9> <F9>");
  run.program.on_init = [](EditorContext& ctx) { ctx.SingleRecordMode = true; };
  run.file.Put(TestRecord("AB", "Old"));
  run.file.force_changed = 1;
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record was changed at another workstation."));
  EXPECT_EQ(run.Records()[0].substr(0, 24), TestRecord("AB", "Options").substr(0, 24));
}

// A one-page definition shows its fields whatever their Page says; a page
// of 24 lines draws lines 1 to 22 on rows 3 to 24 and the rest on row 24
// behind them, without a line feed.
TEST(RecordEditor, OnePageShowsEveryFieldAndALongPageEndsOnRow24) {
  std::string definition = "T\n";
  for (int i = 1; i <= 24; ++i) definition += "L" + std::to_string(i) + "\n";
  definition += "$$END\n2\n0,1,4,4,40,0,0,0,0,0\n\n,,\n1,1,4,5,40,0,0,0,0,0\n\n,,\n";
  auto console = testing::HeadlessConsole("");
  frame::Frame f;
  testing::SetUpFrame(f, *console);
  MemoryFile file(10, 1, 2);
  TestProgram program(&file);
  EditorContext ctx(f, program, definition);
  ReadScreenDefinition(ctx);
  ctx.SetFieldValue(1, "AAAA");
  ctx.SetFieldValue(2, "BBBB");
  ShowTemplatePage(ctx);
  ShowPageFields(ctx);
  EXPECT_EQ(console->TextAt(3, 1, 3), "L1 ");
  EXPECT_EQ(console->TextAt(23, 1, 4), "L21 ");
  EXPECT_EQ(console->TextAt(24, 1, 10), "L22L23L24 ");
  EXPECT_EQ(console->TextAt(25, 1, 3), "   ");
  EXPECT_EQ(console->TextAt(4, 40, 4), "AAAA");
  EXPECT_EQ(console->TextAt(5, 40, 4), "BBBB");  // Page 1 of the one page
}

TEST(RecordEditor, BadDefinitionIsAProgramError) {
  auto console = testing::HeadlessConsole("");
  frame::Frame f;
  testing::SetUpFrame(f, *console);
  MemoryFile file(10, 1, 2);
  TestProgram program(&file);
  EditorContext ctx(f, program, "T\n$$END\n99\n");
  try {
    RecordEditorRun(ctx);
    FAIL() << "no error";
  } catch (const platform::ProgramError& e) {
    EXPECT_EQ(e.number(), kBadDefinitionError);
    EXPECT_NE(std::string(e.what()).find("field count"), std::string::npos);
  }
}

}  // namespace
}  // namespace forms
