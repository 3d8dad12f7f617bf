// What a form program supplies to the RecordEditor: eighteen routines that
// the editor calls at fixed points of its flow. A program derives from
// ProgramRoutines and overrides what it needs; every routine has a default
// that accepts (HookResult 0) or does nothing.
//
// The routines share the editor's state (EditorContext): nothing is passed
// as an argument, each routine reads and sets the context's words, and the
// editor reads the answer from HookResult. Each routine that answers finds
// HookResult 0 when it is called (the editor sets it, or calls the routine
// only after a 0). The ChainArea, the DataManager call words (frame.data) and the screen are the
// program's as much as the editor's: a routine may call the DataManager, the
// frame's screen helpers and the editor's display routines (ShowField,
// ShowPageFields), and read and set the field values and the per-field
// tables (JOBEDIT changes Type, Required and Default as the record is
// edited). While a field is being edited the editor loads the field's edit
// length from its Length again after every routine it calls.
#pragma once

namespace forms {

class EditorContext;

// HookResult values.
inline constexpr int kHookAccept = 0;
inline constexpr int kHookRefuse = 1;
inline constexpr int kHookSecond = 2;  // refuse without a beep / write and call again

// HookCode values: -99 enables the hooks (set in OnInit); the others are the
// codes the editor raises, each described at ProgramHook.
inline constexpr int kHooksEnabled = -99;
inline constexpr int kHookKeyRead = -60;
inline constexpr int kHookBeforePage = -59;
inline constexpr int kHookAfterPage = -34;
inline constexpr int kHookBeforeField = -98;
inline constexpr int kHookFieldEsc = -97;
inline constexpr int kHookPageMove = -96;
inline constexpr int kHookAfterWrite = -94;
inline constexpr int kHookAfterInsert = -93;
inline constexpr int kHookNextField = -61;
inline constexpr int kHookEditField = -55;
inline constexpr int kHookProgramKey = -54;

class ProgramRoutines {
 public:
  virtual ~ProgramRoutines() = default;

  // --- the run: set-up, files, end ------------------------------------------

  // The first step of the run, before anything is opened or read: the
  // definition is not read yet (the field tables are empty). Makes the
  // settings (ChainArea ProgramName and NextProgram; HookCode, ProgramKeys,
  // MaxFields, SingleRecordMode, RepeatInit and the other settings of
  // EditorContext; DoWithoutHelpFile).
  // HookResult 0: the run goes on; any other value: no file is opened and
  // no definition read, the run goes straight to the end step (OnCloseFiles,
  // OnFinish, the switch to NextProgram).
  // With RepeatInit set, called a second time after the definition was read
  // (and also when the first call or OnOpenFiles refused and it was not),
  // HookResult as they left it: the routine may now adjust the field
  // tables, and the HookResult it leaves decides (a refusal must stand).
  virtual void OnInit(EditorContext& ctx);

  // After OnInit accepted: the header and "*** Opening files ***" are shown,
  // ScreenTitle holds the definition's title line. Opens the program's files
  // and binds RecordImage and the fields to the main file's record buffer
  // (BindField by field number: the definition is read after this routine,
  // so the field tables are not there yet, and changes made to them here
  // are lost). HookResult 0: the definition is read and the command loop
  // (or the single-record edit) starts; any other value: straight to the
  // end step (forms::OpenMainFile and MainFileOpened refuse, with a message,
  // when the main file did not open).
  virtual void OnOpenFiles(EditorContext& ctx);

  // The first step of the end step, which runs after every run: a normal
  // end, a run that OnInit or OnOpenFiles refused, a fatal error, and again
  // each time an error in the end step makes the operator repeat it. The
  // help file is closed, frame.data.status is 0. Closes the files that are
  // open (a file that never opened is passed over). HookResult is not read.
  virtual void OnCloseFiles(EditorContext& ctx);

  // After OnCloseFiles, before the switch: the hand-over work (RPTOPTS
  // writes its answers into the ChainArea here). NextProgram as the routine
  // leaves it is where the program goes: empty, the program ends; otherwise
  // "Loading next program." and the switch (RPTOPTS switches to RECSORT
  // itself). May run more than once (see OnCloseFiles). HookResult is not
  // read.
  virtual void OnFinish(EditorContext& ctx);

  // The first step of the error trap, frame.error_number the error: the
  // program's own handling of it (RPTOPTS marks its run cancelled). An error
  // inside this routine is dropped. Then the fatal-error report and the end
  // step. HookResult is not read.
  virtual void OnErrorPreCheck(EditorContext& ctx);

  // --- the main file ---------------------------------------------------------

  // Every operation the editor makes on the main file: it sets frame.data.op
  // and, before the call, frame.data.status to 0 and WriteFailureShown to
  // false; the key number is the routine's to set. Performs the operation on
  // the main file (through its access routine) and leaves its status in
  // frame.data.status: 0 done, 5 duplicate key, 80 changed by another
  // workstation since it was read, any other value not done (not found, end
  // of file). The operations the editor asks for: 2 insert and 3
  // update the record in RecordImage (3 and 4 act on the record last read),
  // 4 delete, 6 and 7 next and previous, 12 first, 22 the current record's
  // position (data.record_position) and key (data.key_buffer), 23 the record
  // at a saved position and key, 26 position by data.search_key, 27 the key
  // of the record in the buffer as it now stands in data.key_buffer (the
  // editor copies it to data.returned_key); OpenMainFile asks for 0, open.
  // A routine that refuses a write itself, and has told the operator why,
  // leaves a non-zero status and sets WriteFailureShown: the editor then
  // adds no message of its own and takes the write as refused (an added or
  // changed record is edited again, a record to be deleted stays shown).
  // The default does no file work and leaves status 0 (RPTOPTS has no file).
  virtual void OnFileOperation(EditorContext& ctx);

  // --- the hook --------------------------------------------------------------

  // Called in two ways.
  //
  // Directly, once for each record the add loop begins, whatever HookCode
  // holds: RecordImage and the unbound field values are blanked, the
  // fields' defaults not yet applied; HookCode is the program's own value
  // (-99 or 0), outside -1..-98, which tells this call from a raised code.
  // HookResult 1 ends the add loop; any other value: the defaults are set
  // and the record is edited.
  //
  // Raised, only while HookCode is -99: the editor sets HookCode to the
  // code, calls the hook and sets -99 again. HookResult is not read (after
  // -96 it still holds the field's verdict: leave it as found). The codes:
  //   -60  a command loop read a key (never when none came); it is in
  //        frame.key, not yet taken as a command.
  //   -59  ShowTemplatePage is about to draw page CurrentPage; -34 it has
  //        drawn the page's lines (neither when DrawTemplatePage is set).
  //   -98  a field is about to be edited: its page is drawn, CurrentField
  //        is the field, ExitCode 0, KeepFieldValue false. The hook may set
  //        KeepFieldValue (the field is taken as it stands, not edited),
  //        change the field's value (the edit starts from it), or set the
  //        edit length (field_length) with ExitCode -9 to keep it;
  //        otherwise the edit length is loaded from the field's Length.
  //   -97  the field's edit ended with Esc (ExitCode 1): ExitCode still 1
  //        afterwards ends the pass (HookResult 1, CancelledByEsc); any
  //        other value goes on with the field as edited.
  //   -96  the field was left with PgDn or PgUp (ExitKey 4 or 5), after its
  //        checks and after-field routine; or PgDn or PgUp in the
  //        record-shown loop. PageHeld is TRUE before the call: still TRUE
  //        afterwards, the page does not move (in the field editor the same
  //        field is edited again); FALSE, the page moves.
  //   -94  after a successful insert; after a successful update once the
  //        record (its neighbour, when its key changed) has been read again.
  //        Never in SingleRecordMode.
  //   -93  after -94 for an insert, when AddHookOption is 1.
  //   -61  after each next-field step: CurrentField is the field chosen
  //        (FieldCount + 1 when the pass is about to end).
  //   -55  a program-edited field (Default is kProgramEditedMarker) is to be
  //        edited: the hook edits it itself (EditText, EditLength, ExitKey)
  //        and sets ExitCode 0 (done), 1 (Esc) or 2 (F10), or 100 with a
  //        scan code in ExitKey for that special key. While ExitCode stays
  //        99 or 100 the hook is called again, at most 100 times; then the
  //        field is taken as it stands. Without hooks such a field is taken
  //        as it stands.
  //   -54  a key of ProgramKeys ended the edit (ExitCode 100, its scan code
  //        in ExitKey); EditText holds what was typed. Afterwards ExitKey is
  //        -1: with ExitCode still 100 the edit goes on; with any other the
  //        field is checked and handed to the after-field routine, then
  //        passed again (taken as it stands when the hook set
  //        KeepFieldValue).
  virtual void ProgramHook(EditorContext& ctx);

  // --- fields ----------------------------------------------------------------

  // After the current field passed its checks (required, date part, type,
  // valid values, limits), in add mode (EditMode 1), never while search criteria are
  // entered. Finds CurrentField, its new value already stored (FieldValue),
  // frame.message holding the value it had before this edit, and EditText,
  // EditLength and ExitKey as the edit ended (ExitKey 3 F9, 4 PgDn, 5 PgUp,
  // 6 rest of row, 1 and 2 backward moves, 0 next field). May apply the
  // program's field rules, change and show other fields, change the field
  // tables, or move CurrentField (the next-field step starts from it).
  // HookResult 0: the field is accepted and the next field chosen; 1 (or
  // any value but 0 and 2): refused, a beep, the cursor stays on the field;
  // 2: refused without the beep. A refusal also ends an F9, PgDn or
  // rest-of-row run through the fields; a refused field is still left by
  // the backward moves and PgUp.
  virtual void OnFieldAddMode(EditorContext& ctx);

  // The same in change mode (EditMode 2), also in SingleRecordMode.
  virtual void OnFieldChangeMode(EditorContext& ctx);

  // After each field ShowPageFields draws (every field of the current page,
  // every field of a one-page screen), CurrentField being that field (the
  // editor puts its own back afterwards): look-up texts beside the field.
  // HookResult is not read.
  virtual void OnFieldShown(EditorContext& ctx);

  // A help or look-up key in a field (any special key that is not one of
  // ProgramKeys with hooks enabled, nor a pop-up key): the screen is saved,
  // frame.data.control1 and control2 are 0, lookup_choices is empty;
  // CurrentField and EditText (as typed so far) are the field's. Names the
  // look-up file by copying its two control words into frame.data, fills
  // lookup_choices and lookup_texts, or shows a window of its own and sets
  // SuppressHelp, after which the editor shows neither help nor look-up.
  // Afterwards the screen is restored, EditText (a chosen look-up value) is
  // stored into the field and shown, SuppressHelp is FALSE again. General
  // help from a command loop does not call it. HookResult is not read.
  virtual void OnBeforeHelp(EditorContext& ctx);

  // --- writes ----------------------------------------------------------------

  // F9, or the last field left, completed an added record: every field is
  // edited and checked. The program's last rules and dependent files.
  // HookResult 1: no insert, the record is edited again; 0 (or any value
  // but 1 and 2): the record is inserted (OnFileOperation, op 2); 2:
  // inserted, and with SecondPassOption above 0 this routine is called once
  // more after a successful insert.
  // After the insert -94 (and -93), then the next record to add; an insert
  // that fails is edited again ("Record already exists." unless the program
  // set WriteFailureShown).
  virtual void OnBeforeInsert(EditorContext& ctx);

  // The same for a changed record (op 3), after a pass that was not given up
  // with Esc. HookResult 1: no update, another pass over the record (RPTOPTS
  // asks "Are you done with this record?" here; its "N" is that). After a
  // successful update the record is read again and shown (its neighbour
  // when the key changed), then -94; in SingleRecordMode the change ends and
  // the run goes to the end step. A write refused with status 80 is the
  // editor's to resolve: it reads the record again, writes once more while
  // the stored record is unchanged (at most ConflictRetryLimit times), and
  // otherwise tells the operator, and the record is edited again.
  virtual void OnBeforeUpdate(EditorContext& ctx);

  // The operator answered "Y" to "Should I delete this record? (Y/N)" (N
  // and Esc do not call it); the record is shown. Refuses or cleans up
  // dependent files. HookResult 1: not deleted, the record stays shown; 0:
  // deleted (op 4), then the neighbour record is shown (with none, back to
  // the no-record loop); 2: deleted, and with SecondPassOption above 0
  // called again after a successful delete.
  virtual void OnBeforeDelete(EditorContext& ctx);

  // --- search and change -----------------------------------------------------

  // F4 (or F8) in the no-record loop: every field has been blanked for the
  // search criteria, the mode is browse (4). Prepares the fields; may set
  // SearchFieldCount (only the first that many fields are entered; it is
  // set to 0 again after the entry). HookResult 1: no search, back to the
  // no-record loop.
  virtual void OnBeforeSearch(EditorContext& ctx);

  // The criteria are entered (not given up with Esc), the search key built
  // and the main file positioned by it (op 26); frame.data.search_key holds
  // the key prefix the search keeps to. HookResult 1: no search, back to
  // the no-record loop without a message.
  virtual void OnSearchPositioned(EditorContext& ctx);

  // Each record a search reads that kept to the key prefix and holds every
  // search text (contained in the upper-cased value); with F7 and F8 (next
  // and previous record) every record read. Also in F5 and F6 (search next and previous)
  // and in the step to the neighbour after a delete or a key-changing
  // update. The record read is in RecordImage: the routine loads what it
  // keeps outside the main record (JOBEDIT's invoice text, its tax
  // answers). HookResult 1: the record is passed over and the search reads
  // on; any other value: the record is shown.
  virtual void OnMatchTest(EditorContext& ctx);

  // F2 on a shown record (or the single-record edit, once its record is
  // read): the record's position, key and image are saved for the update's
  // conflict check, the record is shown, the mode is not yet change. Remembers
  // what the program needs of the record before the change (RPTOPTS sets its
  // screen up here). HookResult 1: no change, the record stays shown (in
  // SingleRecordMode the run ends); otherwise the mode becomes change (2)
  // and the fields are edited.
  virtual void OnBeforeChange(EditorContext& ctx);
};

}  // namespace forms
