/*
 * Asks for a report's selections and output options through hooks that the record editor calls,
 * and leaves the result in the chain area for the next program. OnInit copies the suite
 * configuration into run, OnBeforeChange merges the report definition with the option fields and
 * fills in defaults, OnFieldChangeMode checks a value as it is left, and OnFinish joins the values
 * and prepares printing. The hooks share run, codes and the editor context; run.device_field ties
 * them together, because the option fields' numbers shift once report fields are put in front.
 * Refusals go back to the editor through HookResult. A cancel, an error or a failed hand-over ends
 * in CancelReportOptions, which clears what the run left in the chain.
 */
#include "reports/rptopts/report_options.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "forms/editor_screen.h"
#include "forms/record_editor.h"
#include "frame/program_startup.h"
#include "frame/runtime_bridge.h"
#include "frame/station_files.h"
#include "frame/suite_config.h"
#include "platform/editing/field_checks.h"
#include "platform/editing/line_input.h"
#include "platform/files/dos_path.h"
#include "platform/little_endian.h"
#include "platform/program_error.h"
#include "platform/program_switch.h"
#include "platform/runtime/screen_services.h"
#include "reports/rptopts/field_info_window.h"
#include "reports/rptopts/network_printing.h"
#include "reports/rptopts/options_screen.h"

namespace reports {
namespace {

namespace sc = frame::suite_config;
namespace pe = platform::editing;
using forms::EditorContext;
using forms::kHookAccept;
using forms::kHookRefuse;

constexpr const char* kDoneQuestion = " Are you done with this record? ";
constexpr const char* kRecordSort = "RECSORT";
constexpr int kMaxDrawnLines = 23;

const char* const kFormTexts[] = {"Plain paper for an 80 column report.", "Plain paper for a 132 column report.",
                                  "Customer Invoices.", "Checks.", "Federal Form 1099."};

// The digit doubles as the index into NetworkPrinterNames, so this range must match that array's
// five entries.
bool IsNetworkDevice(const std::string& d) { return d.size() == 1 && d[0] >= '0' && d[0] <= '4'; }

int NetworkFlag(const frame::Frame& f) { return sc::NetworkFlag(f.chain.SuiteConfig); }

// The list program's definition: its name (letters and digits only, so that
// nothing else can steer the path) followed by ".DFN".
std::string DefinitionFileName(frame::Frame& f) {
  // Trailing blanks go first, as the validity check would otherwise see them: "emplist  " becomes
  // "EMPLIST.DFN".
  std::string name = f.chain.ProgramName;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (!platform::IsValidProgramName(name)) {
    // The name is recorded before the throw so that the error carries the file it is about.
    f.data.file_name = name + ".DFN";
    throw platform::ProgramError(platform::kErrorBadFileName, "no program name for the report definition");
  }
  return name + ".DFN";
}

void ClearMessageLines(EditorContext& ctx) {
  ctx.frame.console->Fill(24, 1, 2, platform::kScreenCols, ' ', forms::NormalAttr(ctx));
}

// The one long line of the options' own template.
std::string OwnOptionsLine(const EditorContext& ctx) {
  // Takes the first line longer than 5 characters. It has to run before InstallDefinition, which
  // replaces these pages with the report's screens.
  for (const auto& page : ctx.definition.pages)
    for (const std::string& line : page)
      if (line.size() > 5) return line;
  return std::string();
}

}  // namespace

// Turns the capability code into four permissions by table lookup. Code 9, for instance, reads a
// definition and allows the screen but no printing. A code outside 1 to 9 permits nothing, so
// ValidateOutputDevice then refuses every device. OutputCapabilityCode must be set before the
// call.
void ReportOptionsProgram::SetCapabilityFlags() {
  struct Flags {
    bool read, screen, print, sort_only;
  };
  static const Flags kByCode[] = {
      {true, true, true, false},   {false, true, true, true},  {false, true, true, false},
      {false, false, true, false}, {true, false, true, false}, {false, false, true, true},
      {false, false, true, false}, {false, true, true, false}, {true, true, false, false},
  };
  const int code = run.OutputCapabilityCode;
  const Flags flags = code >= 1 && code <= 9 ? kByCode[code - 1] : Flags{false, false, false, false};
  run.ReadDefinitionFlag = flags.read;
  run.ScreenAllowed = flags.screen;
  run.PrintAllowed = flags.print;
  run.SortOnlyFlag = flags.sort_only;
}

void ReportOptionsProgram::OnInit(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  frame::ChainArea& chain = f.chain;
  const std::string& config = chain.SuiteConfig;
  ctx.HookResult = kHookAccept;
  run = ReportOptionsRun{};
  // Taken from the start mode as it arrived, before CallerTitle may replace it below;
  // CancelReportOptions relies on this value.
  run.StartedInModeOne = !chain.StartMode.empty() && chain.StartMode[0] == '1';
  const int marker = sc::ReportReturn(config);
  // A later pass that finds a return marker of 1 to 30 goes straight home. left_at_entry then
  // stops OnFinish from building answers for a screen that was not shown.
  if (!run.StartedInModeOne && marker >= 1 && marker <= 30) {
    run.left_at_entry = true;
    ctx.HookResult = kHookRefuse;
    if (!chain.HomeProgram.empty()) frame::runtime::SwitchTo(f, chain.HomeProgram);
    chain.NextProgram.clear();
    return;
  }
  ctx.MaxFields = kMaxTableFields;
  if (chain.CallerTitle.size() >= 2 && chain.CallerTitle[1] == '!') chain.StartMode = chain.CallerTitle;
  chain.SelectionSpec.clear();
  // A mode such as "1!2" holds two modes: the run works with "1", and "2" is kept for OnFinish to
  // put back. With nothing behind the mark the kept mode is empty and StartMode stays as cut.
  if (chain.StartMode.size() >= 2 && chain.StartMode[1] == '!') {
    run.KeptStartMode = chain.StartMode.substr(2, 1);
    chain.StartMode = chain.StartMode.substr(0, 1);
  }
  // On a return in mode 2 the list program is already in ProgramName, so it is copied to
  // NextProgram first; otherwise the next assignment would overwrite it. Afterwards both name the
  // list program, and DefinitionFileName builds on ProgramName.
  if (chain.StartMode == "2") chain.NextProgram = chain.ProgramName;
  chain.ProgramName = chain.NextProgram;
  // A capture left by an earlier report run ends here on any network; it
  // would otherwise send this run's printing to that run's printer.
  if (NetworkFlag(f) != 0) NetCapture(f, kCaptureEnd);
  ctx.SingleRecordMode = true;
  ctx.ProgramJustifiesText = true;  // JustifyFieldValue, after each field
  run.ReportFormType = sc::ReportFormType(config);
  run.OutputCapabilityCode = sc::OutputCapabilityCode(config);
  SetCapabilityFlags();
  // One slot more than the table's fields, because codes is indexed by field number from 1. The
  // help texts count from 0, hence the i - 1 below.
  codes.assign(kMaxTableFields + 1, FieldCodes{});
  for (int i = 1; i <= kOptionFieldCount; ++i)
    codes[static_cast<std::size_t>(i)].FieldHelpText = kOptionHelpTexts[static_cast<std::size_t>(i - 1)];
  // Entry 0 keeps its empty device and form number 0, which SetOptionDefaults uses when the form
  // type is not 1 to 5.
  for (int t = 1; t <= 5; ++t) {
    run.DefaultFormNumbers[static_cast<std::size_t>(t)] = sc::DefaultFormNumber(config, t);
    run.DefaultDevices[static_cast<std::size_t>(t)] = sc::DefaultOutputDevice(config, t);
  }
  run.LocalPrinterName = sc::LocalPrinterName(config);
  for (int n = 0; n < 5; ++n) run.NetworkPrinterNames[static_cast<std::size_t>(n)] = sc::NetworkPrinterName(config, n);
  run.device_field = 1;
  // The help file is never opened: every help key opens the
  // field-information window instead.
  ctx.DoWithoutHelpFile();
  // The callback holds this, so the program object must outlive the context's use of it.
  ctx.DrawTemplatePage = [this](EditorContext& c) { DrawOptionsScreen(c); };
}

// The status is set to 0 whatever the open gave, so a printer file that cannot be opened does not
// stop the dialogue here.
void ReportOptionsProgram::OnOpenFiles(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  f.data.op = platform::kOpOpen;
  f.data.key_number = 0;
  OpenPrinterFile(f, printers);
  f.data.status = 0;
  ctx.HookResult = kHookAccept;
}

void ReportOptionsProgram::OnCloseFiles(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  ctx.HookResult = kHookAccept;
  // Without a data manager, or with no positive control2 word for the printer file, there is
  // nothing to close. Otherwise the same OpenPrinterFile call does the closing, steered by the
  // operation code.
  if (f.dm == nullptr || printers.words.control2 <= 0) return;
  f.data.op = platform::kOpClose;
  OpenPrinterFile(f, printers);
  f.data.status = 0;
}

void ReportOptionsProgram::OnFileOperation(EditorContext& ctx) { ctx.frame.data.status = 0; }

void ReportOptionsProgram::OnErrorPreCheck(EditorContext& ctx) {
  // Makes OnFinish take the cancel path instead of handing over half-made answers.
  run.CancelledByError = true;
  ctx.frame.chain.SelectionSpec.clear();
}

// Copies a sort section into the chain. Starts are packed as 16-bit values, low byte first, while
// lengths go into an array counted from 1: keys 1,4 and 30,25 give the bytes 01 00 1E 00 and
// lengths 4 and 25 in entries 1 and 2. The starts are cleared first because the packing appends.
void ReportOptionsProgram::TakeSortSection(EditorContext& ctx, const SortSection& s) {
  frame::ChainArea& chain = ctx.frame.chain;
  chain.SortKeyStarts.clear();
  run.SortSelectionText = s.selection_text;
  chain.SortDataFile = s.data_file;
  chain.SortRecordLength = static_cast<std::int16_t>(s.record_length);
  chain.RunStatus = static_cast<std::int16_t>(s.run_status);
  chain.SortKeyCount = static_cast<std::int16_t>(s.keys.size());
  for (std::size_t i = 0; i < s.keys.size(); ++i) {
    platform::AppendU16(chain.SortKeyStarts, static_cast<std::uint16_t>(s.keys[i].start));
    chain.SortKeyLengths[i + 1] = static_cast<std::int16_t>(s.keys[i].length);
  }
  chain.SortOutputFile = frame::SortKeyFileName(ctx.frame);  // the station's own
  // Lets CancelReportOptions delete the sorted key file and OnFinish choose the way through
  // RECSORT.
  run.SortSectionRead = true;
}

// Puts the report's n fields in front of the option fields and replaces title and screens. With n
// = 2 the device moves from field 1 to 3 and the form from 5 to 7. The screens are moved out of d,
// so the caller must not use them afterwards.
void ReportOptionsProgram::InstallDefinition(EditorContext& ctx, ReportDefinition& d) {
  frame::Frame& f = ctx.frame;
  const int n = d.FieldCount;
  // The options move behind the report's fields with their help texts, the
  // last one first so that the ranges may overlap. With no report fields
  // nothing moves (a field moved onto itself would lose its help text).
  for (int i = kOptionFieldCount; n > 0 && i >= 1; --i) {
    const auto from = static_cast<std::size_t>(i), to = static_cast<std::size_t>(i + n);
    codes[to].FieldHelpText = codes[from].FieldHelpText;
    codes[from].FieldHelpText.clear();
  }
  ctx.InsertLeadingFields(d.fields, n);
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Slots 1 to n are empty by now, since the loop above cleared each slot it moved from;
    // appending therefore leaves just the report's help.
    codes[k].FieldHelpText += d.help_texts[k];
  }
  auto& fields = ctx.fields();
  ctx.definition.title = d.title;
  f.chain.ScreenTitle = d.title;
  ctx.definition.pages = std::move(d.screens);
  ctx.definition.LastPage = ctx.LastPage = d.LastPage;
  run.device_field = n + 1;
  // The options belong on the last screen, whatever page their own template gave them.
  for (int k = 0; k < kOptionFieldCount; ++k) fields[static_cast<std::size_t>(run.device_field + k)].Page = ctx.LastPage;
  if (d.sort) TakeSortSection(ctx, *d.sort);
  // Day first: a month field and the day field behind it exchange columns
  // (the date-part positions the service also gives are not needed here).
  if (f.date_order == 0) {
    int first_part = 1, second_part = 2;
    pe::DateOrderService(first_part, second_part, fields);
  }
}

void ReportOptionsProgram::PlaceOptionsLine(EditorContext& ctx, const std::string& options_line) {
  const forms::FieldDefinition& device = ctx.field(run.device_field);
  auto& pages = ctx.definition.pages;
  if (device.Page < 0 || device.Page >= static_cast<int>(pages.size())) return;
  auto& lines = pages[static_cast<std::size_t>(device.Page)];
  // A line behind the screen's end line is never drawn.
  const int line = device.Row - 2;
  if (line >= 1 && line <= static_cast<int>(lines.size())) lines[static_cast<std::size_t>(line - 1)] = options_line;
}

void ReportOptionsProgram::SetOptionDefaults(EditorContext& ctx) {
  const int t = run.ReportFormType >= 1 && run.ReportFormType <= 5 ? run.ReportFormType : 0;
  const std::string device = run.DefaultDevices[static_cast<std::size_t>(t)];
  ctx.SetFieldValue(run.device_field, device);
  if (device == "L") ctx.SetFieldValue(printer_field(), run.LocalPrinterName);
  if (IsNetworkDevice(device))
    ctx.SetFieldValue(printer_field(), run.NetworkPrinterNames[static_cast<std::size_t>(device[0] - '0')]);
  char form[8];
  // The mask keeps the number within 0 to 255, so three digits are enough: 1 becomes "001".
  std::snprintf(form, sizeof form, "%03d", run.DefaultFormNumbers[static_cast<std::size_t>(t)] & 0xff);
  ctx.SetFieldValue(form_field(), form);
  run.FormText = t ? kFormTexts[t - 1] : "";
  // The banner starts as Y just for the two plain paper forms, and then only if the network is on
  // and the default device is a network printer.
  if ((t == 1 || t == 2) && NetworkFlag(ctx.frame) != 0 && IsNetworkDevice(device))
    ctx.SetFieldValue(banner_field(), "Y");
}

// Puts back the answers of an earlier pass, recognised by a leading character 255. The rest is cut
// by field length: "BOB 07S" with lengths 4, 2 and 1 gives "BOB ", "07" and "S". The lengths must
// therefore match those the answers were built with.
void ReportOptionsProgram::RestorePreviousAnswers(EditorContext& ctx) {
  std::string& answers = ctx.frame.chain.ReportAnswers;
  if (answers.empty() || static_cast<unsigned char>(answers[0]) != 255) return;
  const std::string pieces = answers.substr(1);
  std::size_t p = 0;
  for (int i = 1; i <= ctx.FieldCount; ++i) {
    const auto length = static_cast<std::size_t>(ctx.field(i).Length);
    // A field whose piece would run past the end keeps its default.
    if (p + length <= pieces.size()) ctx.SetFieldValue(i, pieces.substr(p, length));
    p += length;
  }
  // Cleared once used, so that the same answers are not restored again.
  answers.clear();
}

void ReportOptionsProgram::DrawOptionsScreen(EditorContext& ctx) {
  forms::DrawScreenHeader(ctx);
  platform::Console& con = *ctx.frame.console;
  const auto& pages = ctx.definition.pages;
  if (!pages.empty()) {
    const int page = std::clamp(ctx.CurrentPage, 0, static_cast<int>(pages.size()) - 1);
    int n = 0;
    for (const std::string& line : pages[static_cast<std::size_t>(page)]) {
      if (++n > kMaxDrawnLines) break;
      // The cap at row 24 keeps the template off row 25, which carries questions and messages.
      con.Write(std::min(2 + n, 24), 1, line, forms::NormalAttr(ctx));
    }
  }
  // Written after the template lines, so it stays visible if one of them also uses row 23.
  if (!run.FormText.empty())
    platform::RowMessageService(con, 23, "Form type: " + run.FormText, forms::NormalAttr(ctx));
}

void ReportOptionsProgram::OnBeforeChange(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  // Fetched first, because InstallDefinition throws the options' own page away.
  const std::string options_line = OwnOptionsLine(ctx);
  if (run.ReadDefinitionFlag) {
    ReportDefinition d = ReadReportDefinition(f, DefinitionFileName(f));
    InstallDefinition(ctx, d);
  } else if (run.SortOnlyFlag && f.chain.StartMode != "2") {
    TakeSortSection(ctx, ReadSortOnlyDefinition(f, DefinitionFileName(f)));
  }
  PlaceOptionsLine(ctx, options_line);
  // Links, skip lists and date codes are all written inside the Default texts, so they are worked
  // off before the defaults become field values below.
  ParseFieldLinks(ctx.fields(), codes, ctx.FieldCount);
  ParseSkipLists(ctx.fields(), codes, ctx.FieldCount);
  ApplyDateDefaults(ctx.fields(), ctx.FieldCount, DateParts{f.today_month, f.today_day, f.today_year}, frame::SystemDateText(f),
                    f.chain.PeriodDate);
  for (int i = 1; i <= ctx.FieldCount; ++i) ctx.SetFieldValue(i, ctx.field(i).Default);
  // The order decides which value wins: definition defaults first, then the configured option
  // defaults, then the answers of the earlier pass.
  SetOptionDefaults(ctx);
  if (f.chain.StartMode == "2" && !f.chain.ReportAnswers.empty()) RestorePreviousAnswers(ctx);
  ctx.CurrentPage = 0;
  DrawOptionsScreen(ctx);
  forms::ShowPageFields(ctx);
  ctx.HookResult = kHookAccept;
}

// Checks the device against network and permissions before touching the printer field, so a
// refused device leaves the printer name alone. An accepted one sets it anew: L gives the local
// name again even over a name typed earlier, a screen device empties it, and "1" takes
// NetworkPrinterNames[1].
bool ReportOptionsProgram::ValidateOutputDevice(EditorContext& ctx) {
  const std::string device = ctx.FieldValue(run.device_field);
  const bool network = IsNetworkDevice(device), screen = IsScreenDevice(device);
  if (network && NetworkFlag(ctx.frame) == 0) return false;
  if (screen && !run.ScreenAllowed) return false;
  if (!screen && !run.PrintAllowed) return false;
  if (device == "L") ctx.SetFieldValue(printer_field(), run.LocalPrinterName);
  if (screen) ctx.SetFieldValue(printer_field(), std::string());
  if (network) ctx.SetFieldValue(printer_field(), run.NetworkPrinterNames[static_cast<std::size_t>(device[0] - '0')]);
  ShowOtherField(ctx, printer_field());
  return true;
}

bool ReportOptionsProgram::ValidateCopies(EditorContext& ctx) {
  // One copy passes for any device; another number needs both the network and a network printer,
  // so 2 with device L is refused.
  if (pe::NumericValue(ctx.FieldValue(copies_field())) == 1) return true;
  const std::string device = ctx.FieldValue(run.device_field);
  return NetworkFlag(ctx.frame) != 0 && IsNetworkDevice(device);
}

void ReportOptionsProgram::OnFieldChangeMode(EditorContext& ctx) {
  const int i = ctx.CurrentField;
  ctx.HookResult = kHookAccept;
  // Comes before the checks, which read the field again and should see the justified value.
  JustifyFieldValue(ctx, i);
  bool accepted = true;
  if (i == run.device_field) accepted = ValidateOutputDevice(ctx);
  else if (i == copies_field()) accepted = ValidateCopies(ctx);
  else if (i == printer_field())
    accepted = ValidatePrinterName(ctx.frame, printers, ctx.FieldValue(i), ctx.FieldValue(run.device_field),
                                   run.saved_codes);
  else if (i == banner_field()) run.BannerWanted = ctx.FieldValue(i) == "Y";
  else if (i == form_field()) run.FormNumber = static_cast<int>(pe::NumericValue(ctx.FieldValue(i)));
  if (!accepted) ctx.HookResult = kHookRefuse;
  ApplyFieldLink(ctx, codes, i);
  // The skip list only for a value left forward with Enter or Down.
  if (ctx.HookResult == kHookAccept && ctx.ExitKey == pe::kExitNext) ApplySkipList(ctx, codes, i);
}

void ReportOptionsProgram::OnBeforeUpdate(EditorContext& ctx) {
  ctx.HookResult = kHookAccept;
  if (ctx.RunningThroughToEnd()) return;  // the pass ended with F9
  const std::string question = kDoneQuestion;
  const int length = static_cast<int>(question.size());
  ClearMessageLines(ctx);
  forms::ShowCentred(ctx, 25, question, forms::MessageAttr(ctx));
  pe::LineInputRequest request;
  request.type = pe::kTypeText;
  request.length = 1;
  request.row = 25;
  // Places the answer right behind the centred question: its 32 characters on 80 columns give 24 +
  // 32 + 1 = 57.
  request.column = std::min((platform::kScreenCols - length) / 2 + length + 1, platform::kScreenCols);
  request.upper_case = true;
  request.prompt = true;
  request.attr = forms::FieldAttr(ctx);
  std::string answer;
  for (;;) {
    // Set anew on every round, so plain Enter means yes even after a wrong letter. Leaving the
    // input any other way asks again, and a letter other than Y or N beeps.
    answer = "Y";
    int kept = 0;
    const pe::LineInputResult r = pe::LineInputService(ctx.keys, request, answer, kept);
    if (r.exit_code != pe::kExitDone) continue;
    answer = answer.substr(0, 1);
    if (answer == "Y" || answer == "N") break;
    forms::Beep(ctx);
  }
  ClearMessageLines(ctx);
  // Refusing the update sends the user back through the fields.
  if (answer == "N") ctx.HookResult = kHookRefuse;
}

void ReportOptionsProgram::OnBeforeHelp(EditorContext& ctx) {
  const int i = ctx.CurrentField;
  std::vector<std::string> lines = FieldHelpLines(codes, i, ctx.FieldCount);
  if (i == printer_field()) {
    platform::RowMessageService(*ctx.frame.console, 25, "Reading printer file...", forms::MessageAttr(ctx));
    // The printers get just the room that the help lines leave in the window.
    for (const std::string& name : DefinedPrinterNames(ctx.frame, printers, kMaxInfoLines - lines.size()))
      lines.push_back("     " + name);
  }
  ShowFieldInfoWindow(ctx, lines);
  ctx.SuppressHelp = true;
}

void ReportOptionsProgram::CancelReportOptions(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  frame::ChainArea& chain = f.chain;
  // Copied before the clearing, because the file is deleted by this name further down.
  const std::string sorted_keys = chain.SortOutputFile;
  chain.SortOutputFile.clear();
  chain.ReportAnswers.clear();
  chain.SortDataFile.clear();
  // The file is removed only if this run read a sort section; a name that merely came in with the
  // chain is left alone on disk.
  if (run.SortSectionRead && !sorted_keys.empty()) {
    std::error_code ignored;  // no sorted key file is no fault
    std::filesystem::remove(platform::HostPath(chain.DataPath + sorted_keys), ignored);
  }
  chain.NextProgram = chain.HomeProgram;
  if (run.StartedInModeOne) {
    const int marker = sc::ReportReturn(chain.SuiteConfig);
    // Tells the caller how the run ended: a marker of 5 becomes 199, a marker of 0 becomes 198.
    sc::SetByteAt(chain.SuiteConfig, sc::kReportReturn, marker >= 1 && marker <= 30 ? 199 : 198);
  }
  // A capture this run started must not outlive the run it was for.
  if (run.capture_started) {
    NetCapture(f, kCaptureEnd);
    run.capture_started = false;
  }
  run.finished = true;
}

void ReportOptionsProgram::HandOverToRecordSort(EditorContext& ctx) {
  frame::Frame& f = ctx.frame;
  // Looked up before switching, so a missing program gives a message and a clean return home. The
  // selection that OnFinish has just set is withdrawn with it.
  if (!platform::FindProgram(kRecordSort)) {
    forms::MessageAndWaitKey(ctx, platform::MissingProgramNote(kRecordSort), true);
    f.chain.SelectionSpec.clear();
    CancelReportOptions(ctx);
    return;
  }
  run.finished = true;
  frame::runtime::SwitchTo(f, kRecordSort);
}

void ReportOptionsProgram::OnFinish(EditorContext& ctx) {
  if (run.finished || run.left_at_entry) return;
  if (run.CancelledByError || ctx.CancelledByEsc) {
    CancelReportOptions(ctx);
    return;
  }
  frame::Frame& f = ctx.frame;
  frame::ChainArea& chain = f.chain;
  chain.ReportAnswers.clear();
  // Old marks are taken out before new ones are added: "RE", 255, "PORT" becomes "REPORT", and
  // device D then encloses it once.
  std::erase(chain.DiskSaveMarks, '\xff');
  for (int i = 1; i <= ctx.FieldCount; ++i) {
    std::string value = ctx.FieldValue(i);
    if (i == run.device_field && value == "D") {
      // Changes the handed-over answer only; the field still holds D when the device is read again
      // below.
      value = "S";
      chain.DiskSaveMarks = "\xff" + chain.DiskSaveMarks + "\xff";
    }
    chain.ReportAnswers += value;
  }
  BuildPrinterCodes(chain, run.saved_codes);
  const std::string device = ctx.FieldValue(run.device_field);
  if (IsNetworkDevice(device)) {
    // Set before the network set-up, so that a failure during or after it still makes the cancel
    // end the capture.
    run.capture_started = true;
    SetUpNetworkPrinting(f, device[0] - '0', static_cast<int>(pe::NumericValue(ctx.FieldValue(copies_field()))),
                         run.FormNumber, run.BannerWanted);
  }
  // Comes after the capture is set up, so that for a network printer the codes go the same way as
  // the report.
  if (!SendPrinterSetupCodes(ctx, device, run.OutputCapabilityCode, run.ReportFormType)) {
    CancelReportOptions(ctx);
    return;
  }
  // Drops the run status that TakeSortSection took from the definition; the next program starts
  // with 0.
  chain.RunStatus = 0;
  if (chain.StartMode == "1" && run.SortSectionRead) {
    chain.SelectionSpec = run.SortSelectionText;
    HandOverToRecordSort(ctx);
    return;
  }
  // Reached only without a sort hand-over. NextProgram still names the list program from OnInit,
  // so nothing is switched here.
  if (!run.KeptStartMode.empty()) chain.StartMode = run.KeptStartMode;
  run.finished = true;
}

}  // namespace reports
