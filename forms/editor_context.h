// The state of one RecordEditor run, shared by the editor and the program's
// routines: the screen definition and per-field tables, the field values
// (bound to the main file's record buffer), the settings a program makes in
// OnInit, and the editor's words.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/program_routines.h"
#include "forms/screen_definition.h"
#include "frame/frame.h"
#include "platform/editing/command_line.h"
#include "platform/editing/help_file.h"
#include "platform/editing/key_input.h"
#include "platform/editing/search_services.h"

namespace forms {

// EditMode values.
inline constexpr int kEditLeave = 0;
inline constexpr int kEditAdd = 1;
inline constexpr int kEditChange = 2;
inline constexpr int kEditBrowse = 4;

// Where a field's value lives: positions start..start+width-1 (1-based) of
// the record image, or (start 0) a text of the editor's own.
struct FieldBinding {
  int start = 0;
  int width = 0;
};

struct EditorContext {
  EditorContext(frame::Frame& f, ProgramRoutines& r, std::string definition)
      : frame(f), routines(r), definition_text(std::move(definition)), keys(*f.console) {}

  frame::Frame& frame;
  ProgramRoutines& routines;
  std::string definition_text;  // the program's screen definition lines
  platform::editing::KeyInput keys;

  // The definition as read, and the per-field tables (indexed from 1).
  ScreenDefinition definition;
  FieldTable& fields() { return definition.fields; }
  FieldDefinition& field(int i) { return definition.fields.at(static_cast<size_t>(i)); }
  int FieldCount = 0;
  int LastPage = 0;
  int CurrentPage = 0;
  int CurrentField = 1;

  // The main file's record buffer (bound by OnOpenFiles) and the fields in it.
  std::string* RecordImage = nullptr;
  std::vector<FieldBinding> bindings;       // indexed from 1
  std::vector<std::string> own_values;      // values of unbound fields
  std::vector<std::string> SearchText;      // indexed from 1
  std::vector<std::string> DuplicateValue;  // indexed from 1

  // Settings (OnInit).
  int HookCode = 0;
  std::string ProgramKeys;  // one byte per key: its extended scan code
  int MaxFields = 100;
  bool SingleRecordMode = false;
  int RepeatInit = 0;
  int SearchFieldCount = 0;
  int SecondPassOption = 0;
  int AddHookOption = 0;
  int StartField = 0;
  // Set by a program that justifies its text fields by a rule of its own
  // once they are accepted (the report options): the value check then
  // leaves ZeroFill and RightJustify of a text field to that program.
  bool ProgramJustifiesText = false;
  // How often a write refused with status 80 on an unchanged stored record is
  // tried again before the conflict is reported to the operator.
  int ConflictRetryLimit = 3;
  // Look-up choices a program offers in OnBeforeHelp (the look-up window):
  // each begins with the field's value; what follows is shown, not taken.
  std::vector<std::string> lookup_choices;
  // Set by a program's OnFileOperation when it has itself refused a write
  // and told the operator why (a related record of its own could not be
  // written): the editor adds no message that names another cause and takes
  // the failure as a refusal (HookResult 1): an added or changed record is
  // edited again, a record to be deleted stays shown.
  bool WriteFailureShown = false;

  // A program whose template pages are not plain definition lines draws
  // them itself: ShowTemplatePage then calls this instead (no hook runs).
  std::function<void(EditorContext&)> DrawTemplatePage;

  // Words.
  int HookResult = 0;
  int EditMode = kEditLeave;
  bool Running = false;
  int HighlightedCommand = 1;
  std::string CommandLetters;
  platform::editing::CommandLine command_line;
  bool HintOn = true;
  bool NoBlink = false;
  bool PageHeld = false;
  bool KeepFieldValue = false;
  bool SuppressHelp = false;
  bool CancelledByEsc = false;
  bool SearchEntry = false;
  std::string status_line;
  std::string key;  // the key just read by a command loop

  // The field being edited.
  std::string EditText;
  int EditLength = 0;
  int ExitCode = 0;
  int ExitKey = 0;
  int field_length = 0;  // the current field's edit length
  int kept_line_word = 0;
  bool prompt_flag = false;
  bool no_beep_on_date = false;
  bool skip_to_end = false, skip_page = false;
  int skip_row = 0;
  std::string date_reading, time_reading;
  int date_position1 = 1, date_position2 = 2;

  // Help.
  bool HelpTried = false;
  bool HelpFileOpen = false;
  std::optional<platform::editing::HelpFile> help_file;
  bool general_help = false;
  int pending_error = 0;
  std::string lookup_texts[3];

  // Search and update.
  int SearchDirection = 2;
  int SearchResult = 0;
  bool BrowseAll = false;
  std::string PositionText, PositionAsRead, KeyAsRead, ImageAsRead, NeighbourPosition;
  std::string search_prefix;  // the key prefix the last search positioned by
  platform::editing::SearchPacing search_pacing;
  int repeat_op = 0;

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
};

}  // namespace forms
