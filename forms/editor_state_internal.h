// The RecordEditor's own words, which no program reaches: the storage of the
// field values, the duplicate and search texts, the command loops' state,
// the field editor's skip, stamp and help state, and the positions the
// search and the conflict handling keep. Only the form engine's files
// include this header (the build keeps it out of every other include root);
// a program asks what it may of these through EditorContext's named calls.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/editor_context.h"
#include "forms/program_routines.h"
#include "platform/editing/command_line.h"
#include "platform/editing/help_file.h"
#include "platform/editing/search_services.h"

namespace forms {

// Where a field's value lives: positions start..start+width-1 (1-based) of
// the record image, or (start 0) a text of the editor's own.
struct FieldBinding {
  int start = 0;
  int width = 0;
};

struct EditorState {
  EditorState(ProgramRoutines& r, std::string definition) : routines(r), definition_text(std::move(definition)) {}

  ProgramRoutines& routines;
  std::string definition_text;  // the program's screen definition lines

  // Field values (indexed from 1): the bindings, the values of unbound
  // fields, the values of the last completed pass (F10) and the search
  // texts of the last search entry.
  std::vector<FieldBinding> bindings;
  std::vector<std::string> own_values;
  std::vector<std::string> DuplicateValue;
  std::vector<std::string> SearchText;

  // The command loops.
  bool Running = false;
  int HighlightedCommand = 1;
  std::string CommandLetters;
  platform::editing::CommandLine command_line;
  bool HintOn = true;
  bool NoBlink = false;
  bool SearchEntry = false;
  std::string status_line;

  // The field editor.
  int kept_line_word = 0;
  bool prompt_flag = false;
  bool no_beep_on_date = false;
  bool skip_to_end = false, skip_page = false;
  int skip_row = 0;
  std::string date_reading, time_reading;

  // Help.
  bool HelpTried = false;
  bool HelpFileOpen = false;
  std::optional<platform::editing::HelpFile> help_file;
  bool general_help = false;
  int pending_error = 0;

  // Search and update.
  int SearchDirection = 2;
  int SearchResult = 0;
  bool BrowseAll = false;
  std::string PositionText, PositionAsRead, KeyAsRead, ImageAsRead, NeighbourPosition;
  std::string search_prefix;  // the key prefix the last search positioned by
  platform::editing::SearchPacing search_pacing;
  int repeat_op = 0;
};

// The editor's own words of a run.
EditorState& Editor(EditorContext& ctx);
const EditorState& Editor(const EditorContext& ctx);

}  // namespace forms
