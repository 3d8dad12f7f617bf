// Test helpers for the form engine: a headless console whose spent script
// throws instead of ending the process, a frame set up as start-up would,
// an in-memory keyed file with the main-file semantics the editor relies on,
// and a small two-page test program over it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/record_editor.h"
#include "frame/frame.h"
#include "platform/console/console.h"
#include "platform/console/headless_backend.h"

namespace forms::testing {

struct ScriptSpent {};

// The screens shown to the operator (each screen presented before a key was
// read, as 25 rows of text), kept by a recording console.
struct ShownScreens {
  std::vector<std::vector<std::string>> screens;
  bool EverShown(const std::string& text) const;          // anywhere on a screen
  bool EverShownAt(int row, const std::string& text) const;  // within that row
};

std::unique_ptr<platform::Console> HeadlessConsole(const std::string& script, ShownScreens* shown = nullptr);

// A frame as start-up leaves it: colours, a SuiteConfig with month-first
// dates, the pop-up key F2 (byte 175) and the look-up key F3 (byte 174),
// today 03-07-91, ProgramName "TESTPROG".
void SetUpFrame(frame::Frame& f, platform::Console& console);

// An ordered keyed file in memory: the key is positions key_start..key_start
// + key_length - 1 of the record (upper-cased). Status 80 when the stored
// record is not the record last read; 5 on a duplicate key.
class MemoryFile {
 public:
  MemoryFile(int record_length, int key_start, int key_length);
  std::string buffer;  // the record buffer the fields are bound to

  void Operate(frame::DataAccess& d);
  // Records in key order.
  std::vector<std::string> Records() const;
  void Put(const std::string& record);  // adds a record directly
  // Another workstation rewrites the stored record with this key.
  void ChangeElsewhere(const std::string& key, const std::string& record);
  std::function<void(int op)> before_write;  // runs before an update or delete
  int update_calls = 0;
  // The next this many updates or deletes answer 80 whatever is stored (a
  // workstation that rewrote the record with the same contents).
  int force_changed = 0;

 private:
  std::string KeyOf(const std::string& record) const;
  int Find(const std::string& key) const;
  int Step(bool forward) const;  // from the cursor
  int record_length_, key_start_, key_length_;
  std::vector<std::string> slots_;  // record n at index n - 1; empty = free
  std::string cursor_key_;          // the cursor: (key, slot); slot 0 = before key
  int cursor_slot_ = 0;
  int current_ = 0;                 // the record last read, 0 = none
  std::string last_read_;
};

// The test program's definition: two pages; fields 1 code (key, required,
// upper), 2 name, 3 type (A, B or C, default A), 4 amount (2 decimals,
// 0-9999.99), 5-7 month, day, year (default today), 8 a note on page 1.
extern const char* const kTestDefinition;
inline constexpr int kTestRecordLength = 68;

// Record text from its parts (blank-padded to the layout).
std::string TestRecord(const std::string& code, const std::string& name, const std::string& type = "A",
                       const std::string& amount = "", const std::string& date = "030791",
                       const std::string& note = "");

class TestProgram : public ProgramRoutines {
 public:
  explicit TestProgram(MemoryFile* file) : file_(file) {}
  void OnInit(EditorContext& ctx) override;
  void OnOpenFiles(EditorContext& ctx) override;
  void OnFileOperation(EditorContext& ctx) override;
  void ProgramHook(EditorContext& ctx) override;
  void OnBeforeInsert(EditorContext& ctx) override;
  void OnBeforeUpdate(EditorContext& ctx) override;
  void OnBeforeDelete(EditorContext& ctx) override;

  std::function<void(EditorContext&)> on_init;  // extra settings
  std::function<void(EditorContext&)> on_hook;
  std::function<void(EditorContext&)> on_file_operation;  // replaces the memory file
  int direct_hook_calls = 0, inserts = 0, updates = 0, deletes = 0;
  std::vector<int> hook_codes;

 private:
  MemoryFile* file_;
};

// Binds the test program's fields to its record layout.
void BindTestFields(EditorContext& ctx, std::string* record);

}  // namespace forms::testing
