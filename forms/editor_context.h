// The state of one RecordEditor run that the editor shares with the
// program's routines: the screen definition and per-field tables, the field
// values (bound to the main file's record buffer), the settings a program
// makes in OnInit, and the words a routine reads and sets (program_routines.h
// says which routine may touch which, and when). The editor's own words (its
// command loops, the skip and help state of the field editor, the search and
// conflict positions) are its own: they sit behind the context, out of the
// programs' reach, and a program asks the few things it may know of them
// through the named calls at the end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/program_routines.h"
#include "forms/screen_definition.h"
#include "frame/frame.h"
#include "platform/editing/key_input.h"

namespace forms {

// EditMode values.
inline constexpr int kEditLeave = 0;
inline constexpr int kEditAdd = 1;
inline constexpr int kEditChange = 2;
inline constexpr int kEditBrowse = 4;

struct EditorState;

class EditorContext {
 public:
  EditorContext(frame::Frame& f, ProgramRoutines& r, std::string definition);
  ~EditorContext();
  EditorContext(const EditorContext&) = delete;
  EditorContext& operator=(const EditorContext&) = delete;

  frame::Frame& frame;
  platform::editing::KeyInput keys;  // the operator's keys

  // The definition as read, and the per-field tables (indexed from 1).
  ScreenDefinition definition;
  FieldTable& fields() { return definition.fields; }
  FieldDefinition& field(int i) { return definition.fields.at(static_cast<size_t>(i)); }
  int FieldCount = 0;
  int LastPage = 0;
  int CurrentPage = 0;
  int CurrentField = 1;

  // The main file's record buffer (bound by OnOpenFiles).
  std::string* RecordImage = nullptr;

  // Settings (OnInit; every one starts at its value here).
  int HookCode = 0;         // kHooksEnabled (-99): the editor raises its hook codes
  std::string ProgramKeys;  // extra field exit keys, a byte each (its extended scan code): hook -54
  int MaxFields = 100;      // the size of the field tables: a definition with more fields is refused
  // TRUE: the program edits the first record of its main file only (a blank
  // one is inserted when there is none), and a completed change ends the run.
  bool SingleRecordMode = false;
  int RepeatInit = 0;        // non-zero: OnInit runs again after the definition is read
  int SearchFieldCount = 0;  // > 0: only so many fields take search criteria, for one entry
  int SecondPassOption = 0;  // > 0: HookResult 2 from a before-write routine asks for a second call
  // 1: hook -93 after every insert, and no step to the neighbour record
  // after a delete or a key-changing update.
  int AddHookOption = 0;
  int StartField = 0;  // > 0: the next edit pass starts at this field (then 0 again)
  // Set by a program that justifies its text fields by a rule of its own
  // once they are accepted (the report options): the value check then
  // leaves ZeroFill and RightJustify of a text field to that program.
  bool ProgramJustifiesText = false;
  // How often a write refused with status 80 on an unchanged stored record is
  // tried again before the conflict is reported to the operator.
  int ConflictRetryLimit = 3;
  // A program whose template pages are not plain definition lines draws
  // them itself: ShowTemplatePage then calls this instead (no hook runs).
  std::function<void(EditorContext&)> DrawTemplatePage;

  // Look-up choices a program offers in OnBeforeHelp (the look-up window):
  // each begins with the field's value; what follows is shown, not taken.
  std::vector<std::string> lookup_choices;
  std::string lookup_texts[3];  // the three look-up texts a program may set there
  // Set by a program's OnFileOperation when it has itself refused a write
  // and told the operator why (a related record of its own could not be
  // written): the editor adds no message that names another cause and takes
  // the failure as a refusal (HookResult 1): an added or changed record is
  // edited again, a record to be deleted stays shown.
  bool WriteFailureShown = false;

  // Words.
  int HookResult = 0;  // a routine's answer (program_routines.h)
  int EditMode = kEditLeave;
  bool PageHeld = false;        // hook -96: still TRUE, the page does not move
  bool KeepFieldValue = false;  // hooks -98 and -54: the field is taken as it stands
  bool SuppressHelp = false;    // OnBeforeHelp: the editor shows no help or look-up window
  bool CancelledByEsc = false;  // set when an edit pass ended with Esc (the editor does not read it)

  // The field being edited.
  std::string EditText;
  int EditLength = 0;  // the length typed
  int ExitCode = 0;
  int ExitKey = 0;
  // The edit length: loaded from the field's Length before it is edited and
  // again after every routine the editor calls meanwhile; hook -98 may set
  // it, with ExitCode -9 to keep it for the edit.
  int field_length = 0;

  // Field values.
  std::string FieldValue(int i) const;
  void SetFieldValue(int i, const std::string& text);  // left-justified, blank-padded
  // Binds field i to positions start..start+width-1 of the record image.
  void BindField(int i, int start, int width);
  std::vector<std::string> AllFieldValues() const;  // indexed from 1
  std::string Image() const { return RecordImage ? *RecordImage : std::string(); }
  void SetImage(const std::string& image) {
    if (RecordImage) *RecordImage = image;
  }

  // What a program may know of the editor's own words, and change.
  //
  // True while F9 runs the field edit pass through the remaining fields,
  // and after a pass that F9 ended (until the next pass starts).
  bool RunningThroughToEnd() const;
  // The program's help keys never use a help file: the file counts as
  // tried and not open, so no pass opens it or shows its field help line.
  void DoWithoutHelpFile();
  // Puts the fields 1..count of `leading` in front of the fields defined so
  // far: field i becomes field i + count, with its value, binding,
  // duplicate and search texts; the new fields start with none. FieldCount
  // (and the definition's) grows by count.
  void InsertLeadingFields(const FieldTable& leading, int count);

 private:
  friend EditorState& Editor(EditorContext& ctx);
  friend const EditorState& Editor(const EditorContext& ctx);
  std::unique_ptr<EditorState> editor_;
};

}  // namespace forms
