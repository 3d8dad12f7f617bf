// The RecordEditor's main flow, its two command loops, add and delete.
#include "forms/record_editor.h"

#include <chrono>

#include "forms/editor_screen.h"
#include "forms/editor_state_internal.h"
#include "forms/record_editor_internal.h"
#include "frame/data_access.h"
#include "frame/suite_config.h"
#include "platform/console/keys.h"
#include "platform/editing/command_line.h"
#include "platform/editing/line_input.h"
#include "platform/editing/pop_up.h"
#include "platform/editing/record_messages.h"
#include "platform/text/text.h"

namespace forms {
namespace pe = platform::editing;
namespace keys = platform::keys;

namespace {

// The order of the braced commands is a contract: command 1 is Add and command 6 is Prv pg, and
// kNoRecordHelp must list its texts in the same order. The initials must also match the letters
// that NoRecordCommandLoop translates.
const char* const kNoRecordLine =
    "<F1>={Add}   <F4>={Search}   <Esc>={Exit}   <?>={Help}   <PgDn>={Nxt pg}   <PgUp>={Prv pg}";
// Two commands here start with P, the 4th and the 6th, so the letter alone does not name one;
// RecordShownLoop tells them apart by position. Moving a command means changing those positions
// and kRecordShownHelp too.
const char* const kRecordLine =
    "<F2>={Chg} <F3>={Del} <F5>/<F6>={Srch nxt}/{prv} <F7>/<F8>={nxt}/{prv} <Esc>={Exit}  <?>={Help}";
const char* const kDeleteQuestion = "Should I delete this record? (Y/N)";

const char* const kRecordShownHelp[8] = {
    "change this record",
    "delete this record, after confirmation",
    "search for and display the next matching record",
    "search for and display a previous matching record",
    "display the next record in the file",
    "display the previous record in the file",
    "return to the previous screen",
    "get information about this program"};
const char* const kNoRecordHelp[6] = {
    "ADD a new record to this file",
    "SEARCH for an existing record, to then be changed or deleted",
    "return to the previous operation",
    "get information about this program",
    "view the next page of this data record, if another exists",
    "view the previous page of this data record, if another exists"};

// In the PC character set 0x1b and 0x1a are drawn as left and right arrows; here they are text for
// the screen, not keys.
std::string HintText() {
  return std::string(" Use <Tab>, <Space>, <Backspace>, <") + '\x1b' + "> or <" + '\x1a' +
         "> to change to another command.";
}

void ClearRows(EditorContext& ctx) { ctx.frame.console->Fill(24, 1, 2, platform::kScreenCols, ' ', NormalAttr(ctx)); }

// The highlight counts from 1 and the tables from 0, so highlight 2 with no record shown reads
// kNoRecordHelp[1], the search text. Padding to the full width wipes the rest of a longer text or
// hint from row 25.
void ShowEnterHelp(EditorContext& ctx, bool record_shown) {
  const int h = Editor(ctx).command_line.highlighted;
  std::string text;
  if (record_shown && h >= 1 && h <= 8) text = kRecordShownHelp[h - 1];
  if (!record_shown && h >= 1 && h <= 6) text = kNoRecordHelp[h - 1];
  std::string line = "Press <Enter> to " + text + ".";
  line.resize(platform::kScreenCols, ' ');
  ctx.frame.console->Write(25, 1, line, FieldAttr(ctx));
}

// The highlight makes a round trip: the remembered one goes in, and the one the service settled on
// is stored back, so a redraw keeps the operator's place. CommandLetters is renewed as well,
// because CommandLetterOf looks keys up in the line drawn last.
void DrawCommandLine(EditorContext& ctx, const char* text) {
  EditorState& e = Editor(ctx);
  e.command_line.line_attr = NormalAttr(ctx);
  e.command_line.word_attr = PromptAttr(ctx);
  e.command_line.highlight_attr = FieldAttr(ctx);
  e.command_line.highlighted = e.HighlightedCommand;
  e.CommandLetters = pe::CommandLineService(*ctx.frame.console, text, e.command_line);
  e.HighlightedCommand = e.command_line.highlighted;
}

// One key without waiting; empty when none came or the key only moved the
// highlight.
std::string ReadCommandKey(EditorContext& ctx, bool record_shown) {
  EditorState& e = Editor(ctx);
  auto polled = ctx.keys.Poll();
  // Returning here leaves row 25 alone, so a hint drawn by the waiting loop stays up until a key
  // comes.
  if (!polled || polled->empty()) return std::string();
  std::string key = *polled;
  ctx.frame.key = key;
  RaiseHook(ctx, kHookKeyRead);
  // CommandKeyService may change `key`, so the typed character is kept and put back when it is one
  // of the command letters, in either case. Otherwise a typed letter could be lost as a mere
  // highlight move.
  const std::string kept = key;
  pe::CommandKeyService(*ctx.frame.console, key, e.command_line);
  e.HighlightedCommand = e.command_line.highlighted;
  if (kept.size() == 1) {
    if (e.CommandLetters.find(platform::text::UpperAscii(kept[0])) != std::string::npos) key = kept;
  }
  ShowEnterHelp(ctx, record_shown);
  return key;
}

// Extended keys arrive as a zero byte followed by a code, which is compared with two configured
// codes. Code 0 is ruled out, so a configuration byte of 0 matches no key. The unsigned cast keeps
// codes above 127 from turning negative.
bool IsPopUpKey(const EditorContext& ctx, const std::string& key) {
  if (key.size() != 2 || key[0] != '\0') return false;
  const int code = static_cast<unsigned char>(key[1]);
  return code != 0 && (code == ConfigByte(ctx, 175) || code == ConfigByte(ctx, 176));
}

// No field is being edited in the command loops, so whatever the pop-up puts in `text` is dropped
// on return.
void PopUpFromCommandLoop(EditorContext& ctx, const std::string& key) {
  std::string text;
  pe::PopUpService(ctx.keys, text, key, ctx.CurrentField, 0, 0, ListAttr(ctx) ? ListAttr(ctx) : 0x1f);
}

// A command letter (typed, or the highlighted one for Enter), upper case;
// 0 when the key is neither.
char CommandLetterOf(EditorContext& ctx, const std::string& key) {
  // Enter picks by position: with letters ASEHNP and highlight 2 the result is S. Function keys
  // are longer than one character and give 0, so the loops compare them directly.
  EditorState& e = Editor(ctx);
  if (key == keys::kEnter) {
    const int h = e.command_line.highlighted;
    return h >= 1 && h <= static_cast<int>(e.CommandLetters.size()) ? e.CommandLetters[static_cast<size_t>(h - 1)] : 0;
  }
  if (key.size() != 1) return 0;
  const char up = platform::text::UpperAscii(key[0]);
  return e.CommandLetters.find(up) != std::string::npos && up != ' ' ? up : 0;
}

// Pages run from 0 to LastPage and wrap both ways. Adding n before the second remainder is needed
// because C++ keeps the sign: with LastPage 2, page 0 and step -1, -1 % 3 is -1, then -1 + 3 gives
// page 2.
int NextPage(const EditorContext& ctx, int step) {
  const int n = ctx.LastPage + 1;
  return ((ctx.CurrentPage + step) % n + n) % n;
}

// Clears `editing` only once the record is written. After a refusal or a failed insert it stays
// true, and AddRecordLoop goes back to editing the same record instead of starting a blank one.
void InsertRecord(EditorContext& ctx, bool& editing) {
  EditorState& e = Editor(ctx);
  ctx.HookResult = kHookAccept;
  e.routines.OnBeforeInsert(ctx);
  if (ctx.HookResult == kHookRefuse) return;
  // The routine's answer is saved now, so the second-pass test below does not depend on what
  // HookResult holds after the file operation.
  const int second = ctx.HookResult;
  if (const int status = FileOperation(ctx, platform::kOpInsert); status != 0) {
    ctx.HookResult = kHookRefuse;
    // WriteFailureShown means the operator has already been told, so no second message appears.
    // Every status other than a held file is reported with kDuplicateText.
    if (!ctx.WriteFailureShown)
      MessageAndWaitKey(ctx, status == platform::kStatusFileHeld ? kBusyText : kDuplicateText, true);
    return;
  }
  // This second call comes after the record is in the file. HookResult is reset afterwards, so the
  // routine can no longer refuse.
  if (ctx.SecondPassOption > 0 && second == kHookSecond) {
    e.routines.OnBeforeInsert(ctx);
    ctx.HookResult = kHookAccept;
  }
  RaiseHook(ctx, kHookAfterWrite);
  if (ctx.AddHookOption == 1) RaiseHook(ctx, kHookAfterInsert);
  editing = false;
}

// Works on the first record of the file. When that read fails, a record of spaces is inserted and
// the read repeated; if either step fails, `status` stays nonzero and nothing is edited.
void SingleRecordEdit(EditorContext& ctx) {
  ctx.CurrentPage = 0;
  ShowTemplatePage(ctx);
  int status = FileOperation(ctx, platform::kOpFirst);
  if (status != 0) {
    if (ctx.RecordImage) ctx.RecordImage->assign(ctx.RecordImage->size(), ' ');
    if (FileOperation(ctx, platform::kOpInsert) == 0) status = FileOperation(ctx, platform::kOpFirst);
  }
  if (status != 0) return;
  ShowPageFields(ctx);
  ChangeRecordLoop(ctx);
}

}  // namespace

void GeneralHelp(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  e.general_help = true;
  // The command loops can arrive with no valid current field, so field 1 stands in before the
  // settings are loaded. With no fields at all, loading is skipped.
  if (ctx.CurrentField < 1 || ctx.CurrentField > ctx.FieldCount) ctx.CurrentField = 1;
  if (ctx.FieldCount >= 1) LoadFieldSettings(ctx);
  ShowHelp(ctx);
  // Field help asked for later is field help again.
  e.general_help = false;
}

// HookResult is the gate through the start-up: a refusal from OnInit skips opening the files, one
// from OnOpenFiles skips reading the definition, and neither command loop is entered unless it
// still holds kHookAccept at the end.
void RecordEditorRun(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  if (ctx.frame.dm) {
    ctx.frame.data.op = platform::kOpReset;
    frame::CallDataManager(ctx.frame);
  }
  e.status_line = ctx.frame.field_status_line;
  e.HintOn = !frame::suite_config::HintBlinkOff(ctx.frame.chain.SuiteConfig);
  e.NoBlink = !e.HintOn;
  ctx.HookResult = kHookAccept;
  e.routines.OnInit(ctx);
  if (ctx.HookResult == kHookAccept) {
    // The title is the first line of the definition text, or all of it when there is no line
    // break. It is set before DrawScreenHeader because the definition itself is read only after
    // the files are open.
    const size_t eol = e.definition_text.find_first_of("\r\n");
    ctx.frame.chain.ScreenTitle = e.definition_text.substr(0, eol);
    DrawScreenHeader(ctx);
    ctx.frame.console->SetCursor(10, 1);
    ShowCentred(ctx, 10, "*** Opening files ***", MessageAttr(ctx));
    ctx.frame.console->Present();
    e.routines.OnOpenFiles(ctx);
  }
  if (ctx.HookResult == kHookAccept) ReadScreenDefinition(ctx);
  ctx.CurrentPage = 0;
  // This repeat runs with the definition already read. HookResult is not reset first, so an
  // earlier refusal stands unless the routine overwrites it.
  if (ctx.RepeatInit) e.routines.OnInit(ctx);
  e.Running = ctx.HookResult == kHookAccept;
  if (ctx.HookResult != kHookAccept) return;
  if (ctx.SingleRecordMode)
    SingleRecordEdit(ctx);
  else
    NoRecordCommandLoop(ctx);
}

bool RecordEditorEndStep(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  ctx.frame.data.status = 0;
  DrawScreenHeader(ctx);
  e.help_file.reset();
  e.HelpFileOpen = false;
  e.routines.OnCloseFiles(ctx);
  e.routines.OnFinish(ctx);
  // NextProgram is read after OnCloseFiles and OnFinish, so either routine can still choose or
  // clear the program to run next.
  ctx.frame.data.file_name = ctx.frame.chain.NextProgram;
  if (ctx.frame.chain.NextProgram.empty()) return false;
  ctx.frame.console->SetCursor(10, 1);
  ctx.frame.console->ShowCursor(false);
  ShowCentred(ctx, 10, "Loading next program.", NormalAttr(ctx));
  ctx.frame.console->Present();
  return true;
}

bool RecordEditorMain(EditorContext& ctx) {
  RecordEditorRun(ctx);
  return RecordEditorEndStep(ctx);
}

// Each pass of the outer loop redraws the page and carries out one key; the inner loop only polls
// and idles. Paging therefore just changes CurrentPage and leaves the drawing to the next pass.
// Esc ends the loop by clearing Running.
void NoRecordCommandLoop(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  auto& con = *ctx.frame.console;
  while (e.Running) {
    ShowTemplatePage(ctx);
    ClearRows(ctx);
    DrawCommandLine(ctx, kNoRecordLine);
    ShowEnterHelp(ctx, false);
    auto noted = con.Now();
    bool hint_phase = false;
    std::string key;
    con.Present();
    for (;;) {
      key = ReadCommandKey(ctx, false);
      if (!key.empty()) break;
      // `noted` restarts at each swap, so an idle operator sees the hint after 7 seconds, the
      // Enter help again after 14, and so on.
      if (e.HintOn && con.Now() - noted > std::chrono::milliseconds(7000)) {
        hint_phase = !hint_phase;
        if (hint_phase) {
          con.Write(25, 1, "\xc4\xc4\xc4\xc4\x10", platform::MakeAttr(30, 0));
          std::string hint = HintText();
          hint.resize(platform::kScreenCols - 5, ' ');
          con.Write(25, 6, hint, FieldAttr(ctx));
        } else {
          ShowEnterHelp(ctx, false);
        }
        noted = con.Now();
      }
      con.Present();
      con.Idle(100);
    }
    // Ins shares its key with 0 on the numeric keypad, so both mean Add whatever the Num Lock
    // state.
    if (key == "0" || key == keys::kIns) key = keys::F(1);
    // Letters become the matching function keys here, so each command is carried out in one place,
    // the chain below.
    if (const char letter = CommandLetterOf(ctx, key)) {
      ClearPromptLines(ctx);
      switch (letter) {
        case 'A': key = keys::F(1); break;
        case 'S': key = keys::F(4); break;
        case 'E': key = keys::kEsc; break;
        case 'H': key = "?"; break;
        case 'P': key = keys::kPgUp; break;
        case 'N': key = keys::kPgDn; break;
      }
    }
    if (key == keys::F(1)) {
      ClearPromptLines(ctx);
      AddRecordLoop(ctx);
      ctx.CurrentPage = 0;
    } else if (key == keys::F(4) || key == keys::F(8)) {
      // RecordShownLoop zeroes HighlightedCommand and moves it along its own line; restoring it
      // puts the highlight back on the command the operator used here.
      const int keep = e.HighlightedCommand;
      ClearPromptLines(ctx);
      SearchAndShow(ctx);
      ctx.CurrentPage = 0;
      e.HighlightedCommand = keep;
    } else if (key == "?" || key == keys::kEnd) {
      ClearPromptLines(ctx);
      GeneralHelp(ctx);
      ctx.CurrentPage = 0;
    } else if (IsPopUpKey(ctx, key)) {
      ClearPromptLines(ctx);
      PopUpFromCommandLoop(ctx, key);
    } else if (key == keys::kEsc) {
      ClearPromptLines(ctx);
      e.Running = false;
    } else if (key == keys::kPgUp) {
      ClearPromptLines(ctx);
      ctx.CurrentPage = NextPage(ctx, -1);
    } else if (key == keys::kPgDn) {
      ClearPromptLines(ctx);
      ctx.CurrentPage = NextPage(ctx, 1);
    } else {
      Beep(ctx);
      // Dropping the typed-ahead keys keeps the rest of a mistyped burst from being run as
      // commands.
      ctx.keys.DiscardTypedAhead();
    }
  }
}

// Runs while EditMode is kEditBrowse, so commands leave by changing that mode. Fields are redrawn
// on each pass but the template only after a page change or help, so a new command that overwrites
// the page must call ShowTemplatePage itself.
void RecordShownLoop(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  auto& con = *ctx.frame.console;
  if (ctx.CurrentPage != 0) {
    ctx.CurrentPage = 0;
    ShowTemplatePage(ctx);
  }
  // A position on the other command line means nothing on this one.
  e.HighlightedCommand = 0;
  while (ctx.EditMode == kEditBrowse) {
    ShowPageFields(ctx);
    ClearRows(ctx);
    DrawCommandLine(ctx, kRecordLine);
    ShowEnterHelp(ctx, true);
    std::string key;
    con.Present();
    while ((key = ReadCommandKey(ctx, true)).empty()) {
      con.Present();
      con.Idle(100);
    }
    if (key == "." || key == keys::kDel) key = keys::F(3);
    if (const char letter = CommandLetterOf(ctx, key)) {
      ClearPromptLines(ctx);
      const int h = e.command_line.highlighted;
      switch (letter) {
        case 'C': key = keys::F(2); break;
        case 'D': key = keys::F(3); break;
        case 'S': key = keys::F(5); break;
        // Enter on command 4 gives F6 and on command 6 gives F8. With the highlight elsewhere, a
        // typed P is ambiguous and becomes "\x01", which no branch below takes, so it ends in the
        // beep.
        case 'P': key = h == 4 ? keys::F(6) : h == 6 ? keys::F(8) : std::string("\x01"); break;
        case 'N': key = keys::F(7); break;
        case 'E': key = keys::kEsc; break;
        case 'H': key = "?"; break;
      }
    }
    if (key == keys::F(2)) {
      ClearPromptLines(ctx);
      ChangeRecordLoop(ctx);
      if (ctx.CurrentPage != 0) {
        ctx.CurrentPage = 0;
        ShowTemplatePage(ctx);
      }
    } else if (key == keys::F(3)) {
      ClearPromptLines(ctx);
      DeleteRecord(ctx);
    } else if (key == keys::F(5) || key == keys::F(6) || key == keys::F(7) || key == keys::F(8)) {
      ClearPromptLines(ctx);
      // Two choices are packed into four keys: F7 and F8 set BrowseAll while F5 and F6 clear it,
      // and the argument is 2 for next or 3 for previous. F6 thus gives BrowseAll false and 3.
      e.BrowseAll = key == keys::F(7) || key == keys::F(8);
      NextOrSearchNext(ctx, key == keys::F(5) || key == keys::F(7) ? 2 : 3);
    } else if (key == "?" || key == keys::kEnd) {
      ClearPromptLines(ctx);
      GeneralHelp(ctx);
      ShowTemplatePage(ctx);
    } else if (IsPopUpKey(ctx, key)) {
      ClearPromptLines(ctx);
      PopUpFromCommandLoop(ctx, key);
    } else if (key == keys::kEsc) {
      ClearPromptLines(ctx);
      ctx.EditMode = kEditLeave;
    } else if (key == keys::kPgUp || key == keys::kPgDn) {
      ClearPromptLines(ctx);
      bool move = true;
      if (ctx.HookCode == kHooksEnabled) {
        // With hooks enabled the move is held by default: the page turns only if the hook clears
        // PageHeld. ExitKey tells the hook the direction, 5 for PgUp and 4 for PgDn.
        ctx.PageHeld = true;
        ctx.ExitKey = key == keys::kPgUp ? 5 : 4;
        RaiseHook(ctx, kHookPageMove);
        move = !ctx.PageHeld;
      }
      if (move) {
        ctx.CurrentPage = NextPage(ctx, key == keys::kPgUp ? -1 : 1);
        ShowTemplatePage(ctx);
      }
    } else {
      Beep(ctx);
      ctx.keys.DiscardTypedAhead();
    }
  }
}

// The outer loop starts a new record on each pass, and the inner one repeats the edit until
// InsertRecord succeeds. Adding goes on record after record until ProgramHook refuses or
// EditFields returns with kHookRefuse.
void AddRecordLoop(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  ctx.EditMode = kEditAdd;
  while (ctx.EditMode == kEditAdd) {
    // Filling with spaces keeps each buffer's length while removing the previous record's values.
    if (ctx.RecordImage) ctx.RecordImage->assign(ctx.RecordImage->size(), ' ');
    for (auto& v : e.own_values) v.assign(v.size(), ' ');
    ctx.HookResult = kHookAccept;
    e.routines.ProgramHook(ctx);  // once per added record, whatever HookCode holds
    if (ctx.HookResult == kHookRefuse) break;
    for (int i = 1; i <= ctx.FieldCount; ++i) {
      // Defaults go in after ProgramHook, so they replace anything the hook put in those fields.
      // kProgramEditedMarker is a mark in the definition, not a value, and must not reach the
      // record.
      const std::string& d = ctx.field(i).Default;
      if (!d.empty() && d != kProgramEditedMarker) ctx.SetFieldValue(i, d);
    }
    ShowPageFields(ctx);
    e.status_line = ctx.frame.field_status_line;
    bool editing = true;
    while (editing) {
      EditFields(ctx);
      if (ctx.HookResult == kHookRefuse) {
        editing = false;
        ctx.EditMode = kEditLeave;
      } else {
        ctx.frame.data.status = 0;
        InsertRecord(ctx, editing);
      }
    }
  }
}

void DeleteRecord(EditorContext& ctx);
void DeleteConfirmed(EditorContext& ctx);

// The outcome is left in HookResult: kHookRefuse after N or any exit other than a finished edit.
// Only Y reaches DeleteConfirmed.
void DeleteRecord(EditorContext& ctx) {
  ClearPromptLines(ctx);
  const std::string question = kDeleteQuestion;
  ShowCentred(ctx, 25, question, MessageAttr(ctx));
  const int length = static_cast<int>(question.size());
  // The answer is edited by the line editor with no special keys, outside
  // the field tables: help and look-up have no field to act on here.
  pe::LineInputRequest request;
  request.type = pe::kTypeText;
  request.length = 1;
  request.row = 25;
  // Places the answer one blank after the centred question: its 34 characters leave 23 columns on
  // the left, so it fills columns 24 to 57 and the answer is at 23 + 34 + 2 = 59.
  request.column = (80 - length) / 2 + length + 2;
  request.upper_case = true;
  request.prompt = true;
  request.attr = FieldAttr(ctx);
  ctx.HookResult = kHookAccept;
  std::string answer;
  while (answer != "Y" && answer != "N") {
    // Each pass starts from a blank, so any letter but Y or N is wiped and asked for again.
    answer = " ";
    int kept = 0;
    const pe::LineInputResult r = pe::LineInputService(ctx.keys, request, answer, kept);
    if (r.exit_code != pe::kExitDone) {
      ctx.HookResult = kHookRefuse;
      ClearRows(ctx);
      return;
    }
    answer = answer.substr(0, 1);
  }
  ClearRows(ctx);
  if (answer == "N") {
    ctx.HookResult = kHookRefuse;
    return;
  }
  ctx.frame.data.status = 0;
  DeleteConfirmed(ctx);
}

}  // namespace forms
