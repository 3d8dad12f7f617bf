// The RecordEditor over a real data file through the DataManager, with a
// second process changing the record being edited.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "forms/editor_testing.h"
#include "forms/record_editor.h"
#include "frame/data_access.h"
#include "platform/datamanager/data_manager_testing.h"
#include "testing/base/temp_dir.h"

namespace forms {
namespace {

namespace dmt = platform::datamanager::testing;
namespace ix = platform::index;
using testing::TestRecord;

// Runs scripted keystrokes through the editor against a data file in a temporary directory, then
// reads the file back to check what was written. FileRun creates the file from the description
// returned here and connects frame, DataManager and FileProgram; its Go runs one editing session.
// Put and AllRecords reach the same file through sessions of their own, outside the editor. For
// conflicts, before_update lets a forked process rewrite the record just ahead of the editor's own
// update.
ix::XqidxDescription TestEntry() {
  ix::XqidxDescription d;
  d.name = "TESTREC";
  d.record_length = testing::kTestRecordLength;
  d.description = "form engine tests";
  d.upper_case = true;
  d.keys = {ix::SegmentList{{1, 4}}};
  return d;
}

class FileProgram : public ProgramRoutines {
 public:
  void OnInit(EditorContext& ctx) override {
    ctx.HookResult = kHookAccept;
    ctx.MaxFields = 10;
  }
  void OnOpenFiles(EditorContext& ctx) override {
    ctx.frame.data.op = platform::kOpOpen;
    ctx.HookResult = frame::AccessFile(ctx.frame, file, rule) == 0 ? kHookAccept : kHookRefuse;
    // Hands over the record of the same DataFile that the AccessFile calls use, so it must live as
    // long as the context.
    testing::BindTestFields(ctx, &file.record);
  }
  void OnFileOperation(EditorContext& ctx) override {
    if (ctx.frame.data.op == platform::kOpUpdate && before_update) {
      // Moved out and cleared before the call, so only the first update is disturbed; a later one
      // in the same run goes straight to the file.
      auto once = std::move(before_update);
      before_update = nullptr;
      once();
    }
    ctx.frame.data.key_number = 0;
    frame::AccessFile(ctx.frame, file, rule);
  }
  void OnCloseFiles(EditorContext& ctx) override {
    ctx.frame.data.op = platform::kOpClose;
    frame::AccessFile(ctx.frame, file, rule);
  }

  frame::DataFile file;
  frame::FileRule rule{.logical_name = "TESTREC", .layout_length = testing::kTestRecordLength};
  std::function<void()> before_update;
};

// Another workstation: a separate process that reads the record with `key`
// and writes `record` in its place.
void ChangeInAnotherProcess(const std::string& dir, const std::string& key, const std::string& record) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Exit codes: 0 written, 1 the open or the read failed, 2 the update was refused, 3 an
    // exception.
    int code = 1;
    try {
      dmt::Session s(dir, "TESTREC");
      if (s.Op(platform::kOpOpen) == 0) {
        s.Buffer() = TestRecord(key, "");
        if (s.Op(platform::kOpGetEqual) == 0) {
          s.Buffer() = record;
          code = s.Op(platform::kOpUpdate) == 0 ? 0 : 2;
        }
      }
    } catch (...) {
      code = 3;
    }
    // Leaves without returning; otherwise the child would carry on with the parent's test and run
    // its exit handlers.
    _exit(code);
  }
  int status = 0;
  // Waiting here puts the child's write before the editor's update. A failed ASSERT leaves only
  // this function, so the caller still goes on.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

std::vector<std::string> AllRecords(const std::string& dir) {
  dmt::Session s(dir, "TESTREC");
  std::vector<std::string> out;
  // A failed open gives an empty list, the same as a file without records.
  if (s.Op(platform::kOpOpen) != 0) return out;
  // Any nonzero status ends the walk, not just the end of the file.
  for (int st = s.Op(platform::kOpFirst); st == 0; st = s.Op(platform::kOpNext)) out.push_back(s.Buffer());
  return out;
}

struct FileRun {
  explicit FileRun(const std::string& script)
      : console(testing::HeadlessConsole(script, &shown)), dm(platform::DataManager::Options{dir.path()}) {
    testing::SetUpFrame(frame, *console);
    frame.dm = &dm;
    dmt::CreateFile(dir.path(), TestEntry());
  }
  void Put(const std::string& record) {
    dmt::Session s(dir.path(), "TESTREC");
    ASSERT_EQ(s.Op(platform::kOpOpen), 0);
    s.Buffer() = record;
    ASSERT_EQ(s.Op(platform::kOpInsert), 0);
  }
  bool Go() {
    EditorContext ctx(frame, program, testing::kTestDefinition);
    try {
      RecordEditorRun(ctx);
      RecordEditorEndStep(ctx);
    } catch (const testing::ScriptSpent&) {
      // The keys ran out while the editor still wanted input; the end step may not have run.
      return false;
    }
    return true;
  }

  // Order matters: console takes the address of shown and dm takes the path of dir, so both must
  // be declared before their users.
  suite_testing::TempDir dir;
  testing::ShownScreens shown;
  std::unique_ptr<platform::Console> console;
  platform::DataManager dm;
  frame::Frame frame;
  FileProgram program;
};

TEST(RecordEditorFiles, AddSearchChangeAndDelete) {
  FileRun run("<F1>cd<Enter>Jones<F9>ab<Enter>Smith<F9>ef<Enter>Smithers<F9><Esc>"
              "<F4><Enter>SMITHERS<F9><F2><Enter>Smythers<F9><Esc>"
              "<F4>ab<F9><F3>y<Enter><Esc><Esc>");
  ASSERT_TRUE(run.Go());
  // AB, CD and EF were added; EF, found by its name typed in capitals, was renamed, and AB was
  // deleted, which leaves two.
  const auto r = AllRecords(run.dir.path());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], TestRecord("CD", "Jones"));
  EXPECT_EQ(r[1], TestRecord("EF", "Smythers"));
  EXPECT_TRUE(run.shown.EverShown("Name: Jones"));  // the neighbour after the delete of AB
}

TEST(RecordEditorFiles, AnotherProcessRewroteTheSameContents) {
  FileRun run("<F4>cd<F9><F2><Enter>Jonas<F9><Esc><Esc>");
  run.Put(TestRecord("CD", "Jones"));
  const std::string dir = run.dir.path();
  // Writes back the contents already stored, so Jonas must be saved without a message.
  run.program.before_update = [&] { ChangeInAnotherProcess(dir, "CD", TestRecord("CD", "Jones")); };
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(AllRecords(dir), std::vector<std::string>{TestRecord("CD", "Jonas")});
  EXPECT_FALSE(run.shown.EverShown("another workstation"));
}

TEST(RecordEditorFiles, AnotherProcessChangedTheRecord) {
  // The message, the other record shown for editing, and the next change
  // (made to the other record) is written.
  FileRun run("<F4>cd<F9><F2><Enter>Jonas<F9> <Enter><Enter>B<F9><Esc><Esc>");
  run.Put(TestRecord("CD", "Jones"));
  const std::string dir = run.dir.path();
  run.program.before_update = [&] { ChangeInAnotherProcess(dir, "CD", TestRecord("CD", "Jones-Other")); };
  ASSERT_TRUE(run.Go());
  EXPECT_TRUE(run.shown.EverShownAt(25, "Record was changed at another workstation."));
  EXPECT_TRUE(run.shown.EverShown("Name: Jones-Other"));
  // Jonas is gone: the two Enters pass over code and name of the other process's record, and B
  // lands in the third field.
  EXPECT_EQ(AllRecords(dir), std::vector<std::string>{TestRecord("CD", "Jones-Other", "B")});
}

}  // namespace
}  // namespace forms
