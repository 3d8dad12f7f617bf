// The field editor: one pass of the operator over the fields of the record
// on screen, with the checks of every field and the special keys.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "forms/editor_state_internal.h"
#include "forms/editor_screen.h"
#include "forms/lookup_service.h"
#include "forms/record_editor.h"
#include "forms/record_editor_internal.h"
#include "platform/console/keys.h"
#include "platform/editing/field_checks.h"
#include "platform/editing/help_file.h"
#include "platform/editing/line_input.h"
#include "platform/editing/pop_up.h"
#include "platform/program_error.h"
#include "platform/text/text.h"

namespace forms {
namespace pe = platform::editing;

namespace {

// An empty text counts as blank too, because the search then finds nothing.
bool IsBlankText(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// While search texts are entered, month, day and year fields count as plain numbers, so
// ValidateField does not send them to the date check. The test relies on the three date types
// being numbered in one unbroken range.
int EditType(const EditorContext& ctx) {
  const int t = ctx.definition.fields[static_cast<size_t>(ctx.CurrentField)].Type;
  return Editor(ctx).SearchEntry && t >= pe::kTypeMonth && t <= pe::kTypeYear ? pe::kTypeNumber : t;
}

bool DayFirst(const EditorContext& ctx) { return ctx.frame.date_order == 0; }

bool ValidProgramName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

pe::HelpColours Colours(const EditorContext& ctx) {
  pe::HelpColours c;
  c.window = ListAttr(ctx) ? ListAttr(ctx) : 0x1f;
  c.hint = MessageAttr(ctx);
  return c;
}

// Null unless a help file was loaded. The pointer leads into EditorState, so it must not be kept
// across OpenHelpFile, which resets the stored file.
const pe::HelpFile* HelpFilePtr(const EditorContext& ctx) {
  const EditorState& e = Editor(ctx);
  return e.HelpFileOpen && e.help_file ? &*e.help_file : nullptr;
}

// The clock as the stamps read it: "mm-dd-yyyy" and "hh:mm:ss".
void ReadClock(EditorContext& ctx, std::string& date, std::string& time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(ctx.frame.console->Now());
  std::tm tm{};
  localtime_r(&t, &tm);
  char d[32], h[32];
  std::snprintf(d, sizeof d, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  std::snprintf(h, sizeof h, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  date = d;
  time = h;
}

void ClearExit(EditorContext& ctx) {
  ctx.ExitCode = 0;
  ctx.ExitKey = 0;
}

// The field's stored value, taken as it stands.
void TakeStoredValue(EditorContext& ctx) {
  // The edit length becomes the full field length, not that of the visible text, so the cut to
  // EditLength in PassField does not shorten a stored value.
  ctx.EditText = ctx.FieldValue(ctx.CurrentField);
  ctx.EditLength = ctx.field_length;
}

// After a help or look-up window: its error, if any, is raised; otherwise a
// chosen text different from `before` is taken as the field's edit.
void TakeChosenText(EditorContext& ctx, const std::string& before) {
  EditorState& e = Editor(ctx);
  if (e.pending_error >= 1 && e.pending_error <= 255) throw platform::ProgramError(e.pending_error);
  // A choice may carry a description after the value: the field takes the
  // first characters of its own length.
  const int length = ctx.field(ctx.CurrentField).Length;
  // The cut comes before the comparison: a choice that differs from `before` only beyond the
  // field's length counts as no change.
  if (length > 0 && static_cast<int>(ctx.EditText.size()) > length) ctx.EditText.resize(static_cast<size_t>(length));
  if (ctx.EditText != before) {
    ctx.EditLength = static_cast<int>(ctx.EditText.size());
    // With the exit code back at 0 the loop in LineEditor ends and the choice stands as the
    // finished edit. Without a change the special-key code remains, and the operator goes on
    // editing the field.
    ClearExit(ctx);
  }
  e.pending_error = 0;
}

void OpenHelpFile(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  // Set before anything can fail, so a refused name or an absent file is not tried again at the
  // next help key.
  e.HelpTried = true;
  e.HelpFileOpen = false;
  e.help_file.reset();
  // Only a plain program name forms the file name: nothing else can steer
  // the path out of the current directory.
  const std::string& name = ctx.frame.chain.ProgramName;
  if (!ValidProgramName(name)) return;
  e.help_file = pe::LoadHelpFile(platform::text::UpperAscii(name) + ".HLP");
  e.HelpFileOpen = e.help_file.has_value();
}

// With day-first dates and a month and a day as the first two fields, the pass starts at field 2,
// so that the day is typed before the month.
void FirstFieldRule(EditorContext& ctx) {
  ctx.CurrentField = 1;
  if (DayFirst(ctx) && ctx.FieldCount >= 2 && ctx.field(1).Type == pe::kTypeMonth &&
      ctx.field(2).Type == pe::kTypeDay)
    ctx.CurrentField = 2;
}

void NextFieldStep(EditorContext& ctx) {
  ctx.CurrentField = pe::NextFieldService(ctx.ExitKey, DayFirst(ctx), ctx.FieldCount, ctx.CurrentField,
                                          ctx.fields(), ctx.CurrentPage, Editor(ctx).SearchEntry);
  // Raised after the next field is chosen, so the program's hook sees the new CurrentField and can
  // still change it.
  RaiseHook(ctx, kHookNextField);
}

// Sounds the refusal of a field, unless the hook result is kHookSecond. The no_beep_on_date flag,
// set by ValidateField for a required field left empty, holds for one call: it silences day and
// year fields, while other types still beep.
void ConditionalBeep(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  if (ctx.HookResult == kHookSecond) return;
  if (e.no_beep_on_date) {
    e.no_beep_on_date = false;
    const int t = EditType(ctx);
    if (t != pe::kTypeDay && t != pe::kTypeYear) Beep(ctx);
    return;
  }
  Beep(ctx);
}

// Counts the decimals the operator typed, for fields whose Decimals is negative. With Length 8,
// "12.345" has its point at position 3 of 6, giving 3 decimals. With Length 4 the same 3 reaches
// Length - 1, and the absolute value of Decimals is used instead. Blanks are dropped first so that
// padding is not counted.
int FloatingDecimals(const EditorContext& ctx, int decimals) {
  const FieldDefinition& f = ctx.definition.fields[static_cast<size_t>(ctx.CurrentField)];
  if (ctx.EditText.find('.') == std::string::npos) return decimals;
  std::string copy;
  for (char c : ctx.EditText)
    if (c != ' ') copy.push_back(c);
  if (copy.empty()) return decimals;
  const int point = static_cast<int>(copy.find('.')) + 1;
  int d = static_cast<int>(copy.size()) - point;
  if (d >= f.Length - 1) d = std::abs(f.Decimals);
  return d;
}

bool ValueAccepted(EditorContext& ctx) {
  const FieldDefinition& f = ctx.definition.fields[static_cast<size_t>(ctx.CurrentField)];
  const int type = EditType(ctx);
  int decimals = std::abs(f.Decimals);
  if (f.Decimals < 0) decimals = FloatingDecimals(ctx, decimals);
  // An empty value passes without list or limit checks; whether it may be empty was settled by the
  // Required test in ValidateField.
  if (ctx.EditLength == 0 || IsBlankText(ctx.EditText)) return true;
  // When the program justifies text itself, neither right-justifying nor zero-filling is asked for
  // on text fields; other types are not affected.
  const bool justify = !(type == pe::kTypeText && ctx.ProgramJustifiesText);
  if (pe::ValueCheckService(type, ctx.EditText, decimals, ctx.EditLength, justify && f.RightJustify != 0,
                            ctx.field_length, justify && f.ZeroFill != 0) != 0) return false;
  if (!f.ValidValues.empty() && !pe::IsValidListMember(f.ValidValues, ctx.EditText, f.Length)) return false;
  const std::string value = ctx.EditText.substr(0, static_cast<size_t>(ctx.EditLength));
  if (type == pe::kTypeText) {
    // Text limits compare character by character, not by amount: "10" lies below "9". Both limits
    // are themselves allowed values.
    if (value < f.Low || value > f.High) return false;
  } else if (f.High != pe::kTopValue) {
    // Numbers are limited only together with a High: then an empty Low reads
    // as 0, and without a High no Low applies.
    const double v = pe::NumericValue(value);
    if (v < pe::NumericValue(f.Low) || v > pe::NumericValue(f.High)) return false;
  }
  return true;
}

void ValidateValue(EditorContext& ctx) { ctx.HookResult = ValueAccepted(ctx) ? kHookAccept : kHookRefuse; }

void ShowLookup(EditorContext& ctx) {
  const std::string before = ctx.EditText;
  Editor(ctx).pending_error = LookupService(ctx.keys, ctx.lookup_choices, ctx.EditText, Colours(ctx));
  TakeChosenText(ctx, before);
}

// Runs one help or look-up request over the saved screen. The program's OnBeforeHelp comes first:
// it can fill lookup_choices, which were just emptied, or set SuppressHelp to keep the window from
// opening.
void HelpOrLookup(EditorContext& ctx, bool lookup) {
  EditorState& e = Editor(ctx);
  SaveHelpScreen(ctx);
  ctx.frame.data.control1 = 0;
  ctx.frame.data.control2 = 0;
  const int keep_length = ctx.field_length;
  ctx.lookup_choices.clear();
  e.routines.OnBeforeHelp(ctx);
  // OnBeforeHelp may alter the field length for its own use; the edit under way must go on with
  // the length it had.
  ctx.field_length = keep_length;
  if (!ctx.SuppressHelp) {
    if (!e.HelpTried) OpenHelpFile(ctx);
    if (lookup)
      ShowLookup(ctx);
    else
      ShowHelp(ctx);
  }
  // Cleared after each request, so a program that wants no window has to set it again in
  // OnBeforeHelp.
  ctx.SuppressHelp = false;
  RestoreHelpScreen(ctx);
  // The edit text is stored even when nothing was chosen, because the restored screen shows the
  // field as it was before the window and ShowField then draws the current text.
  ctx.SetFieldValue(ctx.CurrentField, ctx.EditText);
  ShowField(ctx);
  e.pending_error = 0;
}

// Decides what a key that interrupted the line edit means, in a fixed order: the program's own
// keys, then the pop-up keys, then the look-up keys, and help for whatever is left. A program key
// therefore wins over a configured key with the same code.
void SpecialFieldKey(EditorContext& ctx) {
  const int code = ctx.ExitKey;
  if (ctx.HookCode == kHooksEnabled) {
    for (char k : ctx.ProgramKeys) {
      // The cast keeps codes of 128 and above comparable where char is signed; uncast they would
      // be negative and never match.
      if (static_cast<unsigned char>(k) == code && code != 0) {
        RaiseHook(ctx, kHookProgramKey);
        // Normally the exit code still says special key and LineEditor resumes the edit. If the
        // hook changed the code to end the edit, the -1 makes PassField go round again on the same
        // field.
        ctx.ExitKey = -1;
        return;
      }
    }
  }
  const int pop1 = ConfigByte(ctx, 175), pop2 = ConfigByte(ctx, 176);
  if (code != 0 && (code == pop1 || code == pop2)) {
    const FieldDefinition& f = ctx.field(ctx.CurrentField);
    const int result = pe::PopUpService(ctx.keys, ctx.EditText, platform::keys::Extended(static_cast<std::uint8_t>(code)),
                                        ctx.CurrentField, f.Row, f.Column, ListAttr(ctx) ? ListAttr(ctx) : 0x1f);
    // A result of -1 takes the pop-up's text, trimmed, as the finished edit; after other results
    // the exit code stays and the field is edited further.
    if (result == -1) {
      ClearExit(ctx);
      ctx.EditText = platform::text::Trim(ctx.EditText);
      ctx.EditLength = static_cast<int>(ctx.EditText.size());
    }
    return;
  }
  const int look1 = ConfigByte(ctx, 174), look2 = ConfigByte(ctx, 177);
  HelpOrLookup(ctx, code != 0 && (code == look1 || code == look2));
}

void EditOneField(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  // KeepFieldValue is set by the program in the before-field hook. It is cleared here, so if
  // PassField goes round again on this field the operator does get to edit it.
  if (ctx.KeepFieldValue) {
    TakeStoredValue(ctx);
    ctx.KeepFieldValue = false;
    ClearExit(ctx);
    return;
  }
  // Skipped fields keep their stored values but are still validated by PassField. A skip to the
  // end passes over the last field as well, whereas page and row skips stop there and let the
  // operator edit it.
  if (e.skip_to_end || ((e.skip_page || e.skip_row > 0) && ctx.CurrentField != ctx.FieldCount)) {
    TakeStoredValue(ctx);
    return;
  }
  e.skip_page = false;
  e.skip_row = 0;
  if (e.HelpFileOpen && ctx.CurrentField >= 1 && ctx.CurrentField <= pe::kMaxHelpField)
    pe::FieldHelpLineService(*ctx.frame.console, HelpFilePtr(ctx), ctx.CurrentField, Colours(ctx));
  LineEditor(ctx);
  if (ctx.ExitCode == pe::kExitDuplicate) {
    // The duplicate key brings back the value this field had at the end of the last completed
    // pass, which EditFields saved.
    ctx.EditText = e.DuplicateValue[static_cast<size_t>(ctx.CurrentField)];
    ctx.EditLength = static_cast<int>(ctx.EditText.size());
  }
}

// A stamp field: two characters at `at` (0-based) of the clock's date
// ("mm-dd-yyyy") or time ("hh:mm:ss") reading. The month and hour stamps
// read the clock afresh; the others keep the reading made before, if any.
void TakeStamp(EditorContext& ctx, bool time, bool fresh, std::size_t at) {
  EditorState& e = Editor(ctx);
  std::string& reading = time ? e.time_reading : e.date_reading;
  // A month stamp renews the date reading alone and an hour stamp the time reading alone. Day,
  // year and minute then come from that same reading, so a date stamped around midnight does not
  // mix two days.
  if (fresh) {
    std::string unused;
    ReadClock(ctx, time ? unused : e.date_reading, time ? e.time_reading : unused);
  } else if (reading.size() < (time ? 8u : 10u)) {
    ReadClock(ctx, e.date_reading, e.time_reading);
  }
  ctx.EditText = reading.substr(at, 2);
}

void DispatchFieldType(EditorContext& ctx) {
  ctx.HookResult = kHookAccept;
  ClearExit(ctx);
  // Suits the stamps, which are two characters long. From "03-07-1991" offsets 0, 3 and 8 give
  // "03", "07" and "91". Stored values and line edits set their own length.
  ctx.EditLength = 2;
  switch (EditType(ctx)) {
    case pe::kTypeDisplayOnly:
      TakeStoredValue(ctx);
      break;
    case pe::kTypeMonthStamp: TakeStamp(ctx, false, true, 0); break;
    case pe::kTypeDayStamp: TakeStamp(ctx, false, false, 3); break;
    case pe::kTypeYearStamp: TakeStamp(ctx, false, false, 8); break;
    case pe::kTypeHourStamp: TakeStamp(ctx, true, true, 0); break;
    case pe::kTypeMinuteStamp: TakeStamp(ctx, true, false, 3); break;
    default:
      EditOneField(ctx);
  }
}

// One field of a pass: edited (or taken, or skipped), checked, handed to
// the program's after-field routine, and the next field chosen. False when
// the operator gave the pass up with Esc.
bool PassField(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  ctx.HookResult = kHookAccept;
  LoadFieldSettings(ctx);
  const FieldDefinition& f = ctx.field(ctx.CurrentField);
  // A field on another page brings that page up before it is edited. This is also where a page
  // skip ends: the first field of the new page is edited again.
  if (ctx.LastPage > 0 && f.Page != ctx.CurrentPage) {
    ctx.CurrentPage = f.Page;
    ShowTemplatePage(ctx);
    ShowPageFields(ctx);
    ShowStatusLine(ctx);
    e.skip_page = false;
    e.skip_row = 0;
  }
  // A row skip started on row 5 passes over the remaining fields of row 5 and ends at the first
  // field on row 6 or below.
  if (e.skip_row > 0 && e.skip_row < f.Row) e.skip_row = 0;
  ctx.KeepFieldValue = false;
  ctx.ExitCode = 0;
  RaiseHook(ctx, kHookBeforeField);
  // A before-field hook that sets the exit code to -9 keeps the field length it chose; otherwise
  // the length returns to the definition's.
  if (ctx.ExitCode != -9) ctx.field_length = ctx.field(ctx.CurrentField).Length;
  const std::string old_value = ctx.FieldValue(ctx.CurrentField);
  ctx.EditText = old_value;
  // Goes round again while ExitKey is negative, which is how a program key or a held page move
  // keeps the operator on the same field.
  for (;;) {
    DispatchFieldType(ctx);
    if (ctx.ExitCode == pe::kExitEsc) {
      RaiseHook(ctx, kHookFieldEsc);
      ctx.field_length = ctx.field(ctx.CurrentField).Length;
      // The hook may replace the exit code to turn Esc into an ordinary end of the edit. If Esc
      // stands, the pass ends before the typed text is stored.
      if (ctx.ExitCode == pe::kExitEsc) {
        ctx.HookResult = kHookRefuse;
        ctx.CancelledByEsc = true;
        return false;
      }
    }
    if (ctx.ExitKey == pe::kExitSkipToEnd) e.skip_to_end = true;
    if (ctx.ExitKey == pe::kExitPageDown) e.skip_page = true;
    if (ctx.ExitKey == pe::kExitRestOfRow) e.skip_row = ctx.field(ctx.CurrentField).Row;
    ctx.EditText = ctx.EditText.substr(0, static_cast<size_t>(std::max(ctx.EditLength, 0)));
    ValidateField(ctx);
    // The text is stored whether accepted or not, so a refused value stays on screen to be
    // corrected. The former value goes into frame.message, where the after-field routines can find
    // it.
    ctx.SetFieldValue(ctx.CurrentField, ctx.EditText);
    ctx.frame.message = old_value;
    if (ctx.HookResult == kHookAccept && !e.SearchEntry) {
      if (ctx.EditMode == kEditAdd) e.routines.OnFieldAddMode(ctx);
      if (ctx.EditMode == kEditChange) e.routines.OnFieldChangeMode(ctx);
    }
    ShowField(ctx);
    if ((ctx.ExitKey == pe::kExitPageDown || ctx.ExitKey == pe::kExitPageUp) && ctx.HookCode == kHooksEnabled) {
      // The hook has to clear PageHeld to let the page move happen; left alone, it cancels the
      // move and the field is edited again.
      ctx.PageHeld = true;
      RaiseHook(ctx, kHookPageMove);
      if (ctx.PageHeld) {
        e.skip_page = false;
        ctx.ExitKey = -1;
      }
    }
    ctx.field_length = ctx.field(ctx.CurrentField).Length;
    if (ctx.ExitKey >= 0) break;
  }
  if (ctx.HookResult == kHookAccept) {
    NextFieldStep(ctx);
  } else {
    ConditionalBeep(ctx);
    // A refused field stays current, and skips are dropped so that the operator can edit it
    // instead of having it passed over. Keys that lead backwards still move, so a bad value does
    // not trap the operator in the field.
    e.skip_to_end = e.skip_page = false;
    e.skip_row = 0;
    if (ctx.ExitKey == pe::kExitPrevious || ctx.ExitKey == pe::kExitFirst || ctx.ExitKey == pe::kExitPageUp)
      NextFieldStep(ctx);
  }
  // One beyond the last field ends the loop in EditFields at once.
  if (e.skip_to_end && e.SearchEntry) ctx.CurrentField = ctx.FieldCount + 1;
  return true;
}

// Once every field is passed: the first day field whose day does not exist
// in the month and year of its date, or 0. A day is checked against its
// month when it is left, but the month or year may be typed after it (day
// first) or changed later.
int ImpossibleDay(EditorContext& ctx) {
  const std::vector<std::string> values = ctx.AllFieldValues();
  for (int i = 1; i <= ctx.FieldCount; ++i) {
    if (ctx.field(i).Type != pe::kTypeDay) continue;
    // The check works on copies, so the stored day stays as it is. For a month field "02" followed
    // by a day field "31", the day's field number is returned.
    std::string text = values[static_cast<size_t>(i)];
    int length = static_cast<int>(text.size());
    if (pe::DateCheckService(i, pe::kTypeDay, ctx.fields(), values, text, length) != 0) return i;
  }
  return 0;
}

}  // namespace

void LoadFieldSettings(EditorContext& ctx) { ctx.field_length = ctx.field(ctx.CurrentField).Length; }

void LineEditor(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  std::string exit_keys;
  for (int p = 174; p <= 177; ++p) exit_keys.push_back(static_cast<char>(ConfigByte(ctx, p)));
  exit_keys += ctx.ProgramKeys;
  const FieldDefinition& f = ctx.field(ctx.CurrentField);
  // The line input gets a text of exactly the field's length, padded with blanks or cut; a
  // negative length counts as 0.
  ctx.EditText.resize(static_cast<size_t>(std::max(ctx.field_length, 0)), ' ');
  ctx.ExitCode = 99;
  // A program-edited field is edited by the program's hook -55; without
  // hooks it is taken as it stands. A hook that never ends the edit is not
  // called without end either.
  int hook_calls = 0;
  while (ctx.ExitCode == 99 || ctx.ExitCode == pe::kExitSpecialKey) {
    ctx.ExitKey = 0;
    // Hooks, help and pop-ups may change the field length during a turn; it is put back at the end
    // so that the next turn edits at the same width.
    const int remembered = ctx.field_length;
    if (f.Default != kProgramEditedMarker) {
      pe::LineInputRequest request;
      request.exit_keys = exit_keys;
      request.type = f.Type;
      request.length = ctx.field_length;
      request.row = f.Row;
      request.column = f.Column;
      request.upper_case = f.UpperCase != 0;
      // Decimals has a second use on text fields: any value other than 0 asks for hidden input.
      request.hidden = f.Type == pe::kTypeText && f.Decimals != 0;
      request.prompt = e.prompt_flag;
      request.attr = FieldAttr(ctx);
      const pe::LineInputResult r = pe::LineInputService(ctx.keys, request, ctx.EditText, e.kept_line_word);
      ctx.ExitCode = r.exit_code;
      ctx.ExitKey = r.exit_key;
      ctx.EditLength = r.edited_length;
    } else if (ctx.HookCode == kHooksEnabled && hook_calls++ < 100) {
      RaiseHook(ctx, kHookEditField);
    } else {
      ctx.ExitCode = 0;
      TakeStoredValue(ctx);
    }
    if (ctx.ExitCode == pe::kExitSpecialKey) SpecialFieldKey(ctx);
    ctx.field_length = remembered;
  }
}

// Leaves the verdict on the current edit in HookResult. Types above kTypeYear pass unchecked, then
// comes the Required test, which search entry omits, then the date check for date parts and the
// value check for the rest.
void ValidateField(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  const FieldDefinition& f = ctx.field(ctx.CurrentField);
  const int type = EditType(ctx);
  if (type > pe::kTypeYear) {
    ctx.HookResult = kHookAccept;
    return;
  }
  if (!e.SearchEntry && f.Required &&
      (ctx.EditLength == 0 || IsBlankText(ctx.EditText.substr(0, static_cast<size_t>(ctx.EditLength))))) {
    ctx.HookResult = kHookRefuse;
    e.no_beep_on_date = true;
    return;
  }
  if (type >= pe::kTypeMonth && type <= pe::kTypeYear) {
    // This runs before PassField stores the edit, so the list of values still holds the field's
    // old text and the new one is passed separately.
    ctx.HookResult = pe::DateCheckService(ctx.CurrentField, type, ctx.fields(), ctx.AllFieldValues(), ctx.EditText,
                                          ctx.EditLength);
    return;
  }
  ValidateValue(ctx);
}

void ShowHelp(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  if (!e.HelpTried) OpenHelpFile(ctx);
  // A finished pass leaves CurrentField outside 1..FieldCount, so help asked for then falls back
  // to field 1.
  if (ctx.CurrentField < 1 || ctx.CurrentField > ctx.FieldCount) ctx.CurrentField = 1;
  const std::string before = ctx.EditText;
  const int field = std::min(ctx.CurrentField, pe::kMaxHelpField);
  FieldDefinition field_rules = ctx.FieldCount >= 1 ? ctx.field(ctx.CurrentField) : FieldDefinition{};
  // The marker tells LineEditor who edits the field and is no real default, so help is given an
  // empty text in its place.
  const std::string default_text = field_rules.Default == kProgramEditedMarker ? std::string() : field_rules.Default;
  e.pending_error = pe::HelpService(ctx.keys, HelpFilePtr(ctx), field, e.general_help, field_rules, ctx.field_length,
                                      default_text, Colours(ctx));
  TakeChosenText(ctx, before);
}

// Runs passes until every check holds or the operator gives up with Esc. On Esc it returns with
// CancelledByEsc set and HookResult refusing, and the duplicate values of the previous completed
// pass are kept.
void EditFields(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  if (!e.HelpTried) {
    OpenHelpFile(ctx);
    pe::FieldEditStartService(-1, ctx.frame.chain.ProgramName, e.HelpFileOpen);
  } else {
    pe::FieldEditStartService(0, ctx.frame.chain.ProgramName, e.HelpFileOpen);
  }
  ShowStatusLine(ctx);
  if (ctx.StartField > 0) {
    ctx.CurrentField = ctx.StartField;
    // A requested start field serves one call; the next begins by the first-field rule again.
    ctx.StartField = 0;
  } else {
    FirstFieldRule(ctx);
  }
  e.skip_to_end = e.skip_page = false;
  e.skip_row = 0;
  ctx.CancelledByEsc = false;
  for (;;) {
    while (ctx.CurrentField >= 1 && ctx.CurrentField <= ctx.FieldCount)
      if (!PassField(ctx)) return;
    // Search texts need not form a whole date, so the final day check is left out.
    if (e.SearchEntry) break;
    // An impossible date is refused at its day as the day's own check
    // refuses it: a beep, and the pass goes on from that field.
    const int day = ImpossibleDay(ctx);
    if (day == 0) break;
    ctx.CurrentField = day;
    Beep(ctx);
    // A skip still in force would pass over the day just refused, and the loop would come back to
    // it without the operator getting a chance to correct it.
    e.skip_to_end = e.skip_page = false;
    e.skip_row = 0;
  }
  for (int i = 1; i <= ctx.FieldCount; ++i) e.DuplicateValue[static_cast<size_t>(i)] = ctx.FieldValue(i);
  ctx.HookResult = kHookAccept;
}

}  // namespace forms
