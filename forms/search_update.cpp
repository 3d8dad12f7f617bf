// Searching, stepping, changing and deleting records of the main file, and
// the handling of a record changed by another workstation meanwhile.
#include <algorithm>

#include "forms/editor_state_internal.h"
#include "forms/editor_screen.h"
#include "forms/record_editor.h"
#include "forms/record_editor_internal.h"
#include "platform/editing/record_messages.h"
#include "platform/editing/search_services.h"
#include "platform/little_endian.h"
#include "platform/text/text.h"

namespace forms {
namespace pe = platform::editing;

namespace {


// Status of a write whose conflict stayed after every retry.
constexpr int kConflictGaveUp = -2;

void RecordMessage(EditorContext& ctx, int message) {
  pe::ConflictMessageService(ctx.keys, message, PromptAttr(ctx), ctx.frame.data.status);
}

using Hook = void (ProgramRoutines::*)(EditorContext&);

// Raises a before-write hook; false when the program refused. `second` gets
// the hook's answer, which may ask for a second call after the write.
bool HookAccepts(EditorContext& ctx, Hook hook, int& second) {
  ctx.HookResult = kHookAccept;
  (Editor(ctx).routines.*hook)(ctx);
  if (ctx.HookResult == kHookRefuse) return false;
  second = ctx.HookResult;
  return true;
}

// The second call of a before-write hook, once the write has succeeded.
void SecondPass(EditorContext& ctx, Hook hook, int second) {
  if (ctx.SecondPassOption > 0 && second == kHookSecond) {
    (Editor(ctx).routines.*hook)(ctx);
    ctx.HookResult = kHookAccept;
  }
}

// Reads the record again at the position it was read from.
void ReadAsReadAgain(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  e.PositionText = e.PositionAsRead;
  ReadByPosition(ctx);
}

void RefuseAndLeave(EditorContext& ctx) {
  ctx.HookResult = kHookRefuse;
  ctx.EditMode = kEditLeave;
}

// After an update's write: on success the update hook's second call, if it
// asked for one; on failure the editor refuses and leaves.
bool UpdateWritten(EditorContext& ctx, int status, int second) {
  if (status != 0) {
    RefuseAndLeave(ctx);
    return false;
  }
  SecondPass(ctx, &ProgramRoutines::OnBeforeUpdate, second);
  return true;
}

void SearchStep(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  const int op = pe::SearchStepService(ctx.keys, e.SearchDirection, e.SearchResult, e.search_pacing);
  if (e.SearchResult == pe::kSearchStoppedResult) return;
  if (FileOperation(ctx, op) != 0) {
    e.SearchResult = 2;
    return;
  }
  FileOperation(ctx, platform::kOpReturnKey);
  if (!e.BrowseAll &&
      ctx.frame.data.returned_key.substr(0, e.search_prefix.size()) != e.search_prefix)
    e.SearchResult = 2;
}

bool FieldsContainTest(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  for (int i = 1; i <= ctx.FieldCount && i < static_cast<int>(e.SearchText.size()); ++i) {
    const std::string& s = e.SearchText[static_cast<size_t>(i)];
    if (s.empty()) continue;
    const std::string v = ctx.FieldValue(i);
    if (s == v) continue;
    if (platform::text::UpperAscii(v).find(s) == std::string::npos) return false;
  }
  return true;
}

bool SearchMatchTest(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  bool match = e.BrowseAll || FieldsContainTest(ctx);
  if (match) {
    ctx.HookResult = kHookAccept;
    e.routines.OnMatchTest(ctx);
    if (ctx.HookResult == kHookRefuse) match = false;
  }
  return match;
}

bool EnterSearchCriteria(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  for (int i = 1; i <= ctx.FieldCount; ++i) ctx.SetFieldValue(i, std::string());
  e.status_line = "Enter search info & press <F9>.";
  ctx.HookResult = kHookAccept;
  e.routines.OnBeforeSearch(ctx);
  if (ctx.HookResult == kHookRefuse) return false;
  const int own_count = ctx.FieldCount;
  const bool limited = ctx.SearchFieldCount > 0 && ctx.SearchFieldCount < ctx.FieldCount;
  if (limited) ctx.FieldCount = ctx.SearchFieldCount;
  e.SearchEntry = true;
  EditFields(ctx);
  e.SearchEntry = false;
  ctx.FieldCount = own_count;
  ctx.SearchFieldCount = 0;
  if (ctx.HookResult == kHookRefuse) return false;
  FileOperation(ctx, platform::kOpReturnKey);
  std::string key;
  pe::SearchKeyService(ctx.fields(), ctx.FieldCount, ctx.AllFieldValues(), e.SearchText,
                       ctx.frame.data.returned_key, key);
  ctx.frame.data.search_key = key;
  FileOperation(ctx, platform::kOpPositionBySearchKey);
  e.search_prefix = ctx.frame.data.search_key;
  ctx.HookResult = kHookAccept;
  e.routines.OnSearchPositioned(ctx);
  return ctx.HookResult != kHookRefuse;
}

// Goes on from the remembered neighbour position in the search direction, or
// searches afresh from `restart_direction` when there is none. When the
// neighbour cannot be stepped back from (`back_op` fails) the search turns to
// `turned_direction`.
void StepOrRestart(EditorContext& ctx, int restart_direction, int back_op, int turned_direction) {
  EditorState& e = Editor(ctx);
  if (e.PositionText.empty()) {
    e.SearchDirection = restart_direction;
    RunSearch(ctx);
    return;
  }
  ReadByPosition(ctx);
  if (ctx.frame.data.status != 0) return;
  if (FileOperation(ctx, back_op) != 0) e.SearchDirection = turned_direction;
  RunSearch(ctx);
  ctx.frame.data.status = 0;
}

void StepAfterWrite(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  if (ctx.AddHookOption == 1) return;
  e.PositionText = e.NeighbourPosition;
  e.SearchResult = 0;
  if (e.SearchDirection == 2)
    StepOrRestart(ctx, 4, platform::kOpPrevious, 1);
  else
    StepOrRestart(ctx, 1, platform::kOpNext, 4);
  if (e.SearchResult != 1 || ctx.frame.data.status != 0) ctx.EditMode = kEditLeave;
}

// Before a key-changing update or a delete: the neighbour to go on to, and
// whether the stored record is still the one shown. Sets status 1 when it is
// not (or leaves the failed read's status).
void RememberNeighbour(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  ctx.frame.data.status = 0;
  if (ctx.AddHookOption == 1) return;
  const std::string edited = ctx.Image();
  const int op = e.SearchDirection == 2 ? platform::kOpNext : platform::kOpPrevious;
  if (FileOperation(ctx, op) == 0) {
    SavePosition(ctx);
    e.NeighbourPosition = e.PositionText;
  } else {
    e.NeighbourPosition.clear();
  }
  ReadAsReadAgain(ctx);
  if (ctx.frame.data.status == 0 && ctx.Image() != e.ImageAsRead) ctx.frame.data.status = 1;
  const int status = ctx.frame.data.status;
  ctx.SetImage(edited);
  ctx.frame.data.status = status;
}

// RememberNeighbour, telling the operator and leaving when the shown record
// could not be confirmed; false then.
bool NeighbourRemembered(EditorContext& ctx) {
  RememberNeighbour(ctx);
  if (ctx.frame.data.status == 0) return true;
  RecordMessage(ctx, pe::kMessageNotReadAgain);
  RefuseAndLeave(ctx);
  return false;
}

// Status 80 on a write: read the record again by its position and compare.
void ResolveConflict(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  const std::string edited = ctx.Image();
  const std::string edited_key = ctx.frame.data.returned_key;
  ReadAsReadAgain(ctx);
  if (ctx.frame.data.status == 0 && ctx.Image() == e.ImageAsRead) {
    ctx.frame.data.status = -999;  // unchanged: write again
    ctx.SetImage(edited);
    ctx.frame.data.returned_key = edited_key;
  } else if (ctx.frame.data.status == 0) {
    RecordMessage(ctx, pe::kMessageChangedElsewhere);
    // The other workstation's record is now the record as read: the next
    // change is made to it and compared with it.
    e.ImageAsRead = ctx.Image();
    FileOperation(ctx, platform::kOpReturnKey);
    e.KeyAsRead = ctx.frame.data.returned_key;
    ctx.frame.data.status = -1;
  } else {
    RecordMessage(ctx, pe::kMessageNotReadAgain);
  }
}

void UpdateRecord(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  int second = 0;
  if (!HookAccepts(ctx, &ProgramRoutines::OnBeforeUpdate, second)) return;
  FileOperation(ctx, platform::kOpReturnKey);
  const bool key_changed = ctx.frame.data.returned_key != e.KeyAsRead;
  if (key_changed) {
    if (!NeighbourRemembered(ctx)) return;
  }
  e.repeat_op = platform::kOpUpdate;
  RetryWriteOnConflict(ctx);
  const int status = ctx.frame.data.status;
  if (status == -1 || status == kConflictGaveUp || (status != 0 && ctx.WriteFailureShown)) {
    ShowPageFields(ctx);
    ctx.HookResult = kHookRefuse;
    return;
  }
  if (status == platform::kStatusDuplicateKey || status == platform::kStatusFileHeld) {
    MessageAndWaitKey(ctx, status == platform::kStatusFileHeld ? kBusyText : kDuplicateText, true);
    ctx.HookResult = kHookRefuse;
    return;
  }
  if (!UpdateWritten(ctx, status, second)) return;
  ctx.EditMode = kEditBrowse;
  if (!key_changed) {
    ReadAsReadAgain(ctx);
    if (ctx.frame.data.status != 0) ctx.EditMode = kEditLeave;
  } else {
    StepAfterWrite(ctx);
  }
  if (ctx.EditMode != kEditLeave) RaiseHook(ctx, kHookAfterWrite);
}

void SingleRecordUpdate(EditorContext& ctx) {
  int second = 0;
  if (!HookAccepts(ctx, &ProgramRoutines::OnBeforeUpdate, second)) return;
  const int status = FileOperation(ctx, platform::kOpUpdate);
  if (status == platform::kStatusChanged) {
    RecordMessage(ctx, pe::kMessageChangedElsewhere);
    // Read the stored record again so that the next attempt is compared with
    // it (otherwise every later attempt meets the same conflict), and keep
    // the operator's values for that attempt.
    const std::string edited = ctx.Image();
    ReadAsReadAgain(ctx);
    Editor(ctx).ImageAsRead = ctx.Image();
    ctx.SetImage(edited);
    ShowPageFields(ctx);
    ctx.HookResult = kHookRefuse;
    return;
  }
  if (status == platform::kStatusFileHeld) {
    MessageAndWaitKey(ctx, kBusyText, true);
    ctx.HookResult = kHookRefuse;
    return;
  }
  if (!UpdateWritten(ctx, status, second)) return;
  ctx.EditMode = kEditLeave;
}

}  // namespace

void SavePosition(EditorContext& ctx) {
  FileOperation(ctx, platform::kOpGetPosition);
  const auto p = static_cast<std::uint32_t>(ctx.frame.data.record_position);
  std::string text;
  platform::AppendU32(text, p);
  Editor(ctx).PositionText = text + ctx.frame.data.key_buffer;
}

void ReadByPosition(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  if (e.PositionText.size() < 4) {
    ctx.frame.data.status = 1;  // no position: nothing to read
    return;
  }
  ctx.frame.data.record_position = static_cast<std::int32_t>(platform::GetU32(e.PositionText, 0));
  ctx.frame.data.key_buffer = e.PositionText.substr(4);
  FileOperation(ctx, platform::kOpGetByPosition);
}

void RunSearch(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  auto& con = *ctx.frame.console;
  con.Fill(24, 1, 1, platform::kScreenCols, ' ', NormalAttr(ctx));
  con.Write(24, 1, "Now searching.  Press <Esc> to stop searching.", MessageAttr(ctx));
  con.Present();
  e.SearchResult = 0;
  e.search_pacing = pe::SearchPacing{};
  SearchStep(ctx);
  while (e.SearchResult == 0) {
    if (SearchMatchTest(ctx))
      e.SearchResult = 1;
    else
      SearchStep(ctx);
  }
}

void SearchAndShow(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  ctx.EditMode = kEditBrowse;
  if (!EnterSearchCriteria(ctx)) {
    ctx.EditMode = kEditLeave;
    return;
  }
  e.SearchDirection = 5;
  e.BrowseAll = false;
  RunSearch(ctx);
  if (e.SearchResult == 1) {
    RecordShownLoop(ctx);
  } else if (e.SearchResult == 2) {
    // A key typed while the search ran was not meant for the message.
    ctx.keys.DiscardTypedAhead();
    MessageAndWaitKey(ctx, "Record not found.  Press any key to continue.", false);
  }
  ctx.EditMode = kEditLeave;
}

void NextOrSearchNext(EditorContext& ctx, int direction) {
  EditorState& e = Editor(ctx);
  SavePosition(ctx);
  e.PositionAsRead = e.PositionText;
  e.SearchDirection = direction;
  RunSearch(ctx);
  if (e.SearchResult == 2) {
    RecordMessage(ctx, direction == 2 ? pe::kMessageNoNext : pe::kMessageNoPrevious);
    ReadAsReadAgain(ctx);
    if (ctx.frame.data.status != 0) e.SearchResult = 3;
  }
  if (e.SearchResult == 3) ctx.EditMode = kEditLeave;
  e.PositionText.clear();
}

void ChangeRecordLoop(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  SavePosition(ctx);
  e.PositionAsRead = e.PositionText;
  FileOperation(ctx, platform::kOpReturnKey);
  e.KeyAsRead = ctx.frame.data.returned_key;
  e.ImageAsRead = ctx.Image();
  ctx.HookResult = kHookAccept;
  e.routines.OnBeforeChange(ctx);
  if (ctx.HookResult == kHookRefuse) return;
  ctx.EditMode = kEditChange;
  e.status_line = ctx.frame.field_status_line;
  while (ctx.EditMode == kEditChange) {
    EditFields(ctx);
    if (ctx.HookResult == kHookAccept) {
      ctx.frame.data.status = 0;
      if (ctx.SingleRecordMode)
        SingleRecordUpdate(ctx);
      else
        UpdateRecord(ctx);
      ctx.frame.data.status = 0;
    } else {
      ctx.EditMode = kEditLeave;
    }
  }
  e.ImageAsRead.clear();
  e.KeyAsRead.clear();
}

void RetryWriteOnConflict(EditorContext& ctx) {
  // An unchanged stored record that is still refused is tried again a few
  // times only; then the operator is told and keeps the edited values.
  int tries = 0;
  ctx.frame.data.status = -999;
  while (ctx.frame.data.status == -999) {
    FileOperation(ctx, Editor(ctx).repeat_op);
    if (ctx.frame.data.status != platform::kStatusChanged) break;
    if (++tries >= std::max(ctx.ConflictRetryLimit, 1)) {
      RecordMessage(ctx, pe::kMessageChangedElsewhere);
      ctx.frame.data.status = kConflictGaveUp;
      break;
    }
    ResolveConflict(ctx);
  }
}

void DeleteConfirmed(EditorContext& ctx) {
  EditorState& e = Editor(ctx);
  int second = 0;
  if (!HookAccepts(ctx, &ProgramRoutines::OnBeforeDelete, second)) return;
  // The record being deleted is the one shown: its position and image are
  // what the neighbour step and the conflict check compare with.
  SavePosition(ctx);
  e.PositionAsRead = e.PositionText;
  e.ImageAsRead = ctx.Image();
  if (!NeighbourRemembered(ctx)) return;
  e.repeat_op = platform::kOpDelete;
  RetryWriteOnConflict(ctx);
  const int status = ctx.frame.data.status;
  if (status == 0) {
    SecondPass(ctx, &ProgramRoutines::OnBeforeDelete, second);
    StepAfterWrite(ctx);
    if (ctx.EditMode == kEditBrowse) {
      ctx.CurrentPage = 0;
      ShowTemplatePage(ctx);
    }
  } else if (status == -1 || status == kConflictGaveUp) {
    ctx.HookResult = kHookRefuse;
    ReadAsReadAgain(ctx);
    if (ctx.frame.data.status == 0)
      ShowPageFields(ctx);
    else
      ctx.EditMode = kEditLeave;
  } else if (ctx.WriteFailureShown) {
    ctx.HookResult = kHookRefuse;  // refused by the program: the record stays shown
  } else if (status == platform::kStatusFileHeld) {
    MessageAndWaitKey(ctx, kBusyText, true);
    ctx.HookResult = kHookRefuse;  // nothing was deleted: the record stays shown
  } else {
    RefuseAndLeave(ctx);
  }
  e.ImageAsRead.clear();
}

}  // namespace forms
