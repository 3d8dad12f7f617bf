/*
 * Prints mailing labels by padding every label to one fixed height, so that each starts at the top
 * of the next form. The run checks the options, opens the client file and the output, lets the
 * operator align the forms, and then has the list loop select and print clients. A stop flag set
 * by the option check or the alignment ends the run before the loop. Test labels and client labels
 * share the line count and the height, so the options must be checked before either is printed.
 */
#include "lists/clilabel/client_labels.h"

#include <array>

#include "frame/console_helpers.h"
#include "frame/records/client_record.h"
#include "frame/records/field.h"
#include "frame/number_text.h"
#include "lists/list_exits.h"
#include "lists/list_files.h"
#include "platform/console/keys.h"
#include "platform/datamanager/data_manager.h"
#include "reports/print_frame_output.h"
#include "reports/print_operator_keys.h"

namespace lists::clilabel {
namespace {

using frame::records::ClientRecord;

const std::string kTestLabelLine(32, 'X');

// The alignment screen, from row 3 down.
constexpr std::array<const char*, 15> kAlignmentLines = {
    "",
    "",
    "",
    "Turn off the printer.  Load the label forms into the printer.",
    "Turn the printer back on again.",
    "",
    "",
    "Press <X> to print X's on the first line of the label form so that you can",
    "examine the forms alignment.  The X's will begin in the first and end in the",
    "last print positions of the first line.  If you need to re-align the printer,",
    "turn the printer off, set the alignment, turn it back on, and press <X> again",
    "to re-examine the forms alignment.",
    "",
    "",
    "When you have the label forms correctly aligned, press <F9> to begin printing.",
};

bool Blank(std::string_view s) { return frame::IsBlank(s) != 0; }

}  // namespace

// The home program is saved before the status is tested, because closing the files and choosing
// the next program both use it. With a non-zero status nothing is opened or printed.
void ClientLabels::RunReport(ListRun& run) {
  home_program = run.f.chain.HomeProgram;
  if (run.f.chain.RunStatus == 0) RunClientLabels(run);
}

void ClientLabels::CheckLabelOptions(ListRun& run) {
  const std::string& answers = run.f.chain.ReportAnswers;
  run.state.screen = false;
  run.state.printer = true;
  from_code = frame::records::GetField(answers, {1, 4});
  thru_code = frame::records::GetField(answers, {5, 4});
  // Strings compare by unsigned bytes, so four bytes of 255 sort above any code in plain text and
  // the range has no upper end.
  if (Blank(thru_code)) thru_code = kHighValueKey;
  sizes_selected = 0;
  for (int size = 1; size <= kLabelSizes; ++size) {
    // The flags stand in positions 9 to 14. A mark in position 11 is size 3 and gives a height of
    // 3 * 3 + 6 = 15 lines.
    if (!Blank(frame::records::GetField(answers, {8 + size, 1}))) {
      ++sizes_selected;
      label_height = LabelHeight(size);
    }
  }
  stop = sizes_selected != 1;
  if (stop) ShowStopMessage(run, sizes_selected > 1 ? kMoreThanOneSize : kNoSize);
}

void ClientLabels::RunClientLabels(ListRun& run) {
  frame::Frame& f = run.f;
  reports::PrintFrameState& s = run.state;
  CheckLabelOptions(run);
  // Nothing is open yet, so there is nothing to close; a stop at the alignment further down does
  // have to close the files.
  if (stop) return;
  OpenFiles(run);
  reports::OpenReportOutput(f, s);
  reports::LoadPrinterCodes(f, s);
  s.no_records_line = kNoLabelsMessage;
  AlignLabelForms(run);
  if (stop) {
    CloseFiles(run);
    return;
  }
  reports::ShowPrintingPrompt(f, s);
  PrintListRecords(run);
  EndOfReport(run);
  CloseFiles(run);
}

void ClientLabels::OpenFiles(ListRun& run) {
  OpenListFile(run, client, frame::kClientFileRule);
  // The from code goes into the record as the key where reading starts.
  ClientRecord(client.record).set_client_code(from_code);
  run.f.data.file_name = run.state.output_name;
}

int ClientLabels::ListFileOp(ListRun& run) { return frame::AccessFile(run.f, client, frame::kClientFileRule); }

void ClientLabels::CloseFiles(ListRun& run) {
  CloseListFiles(run, client);
  run.f.chain.NextProgram = home_program;
}

void ClientLabels::AlignLabelForms(ListRun& run) {
  frame::Frame& f = run.f;
  frame::ScreenHeader(f);
  const std::uint8_t normal = frame::NormalPair(f).attr();
  // The fifteen lines fill rows 3 to 17, so the first text, at index 3, appears in row 6.
  for (std::size_t i = 0; i < kAlignmentLines.size(); ++i) {
    f.console->Write(3 + static_cast<int>(i), 1, kAlignmentLines[i], normal);
  }
  frame::ClearAndShowMessage(f, kAlignPrompt);
  // Only F9 and Esc leave the loop. Each X prints one more test label, and other keys are ignored.
  for (;;) {
    frame::WaitAnyKey(f);
    if (f.key == "X" || f.key == "x") {
      PrintTestLabel(run);
    } else if (f.key == platform::keys::F(9)) {
      stop = false;
      break;
    } else if (f.key == platform::keys::kEsc) {
      stop = true;
      break;
    }
  }
  frame::ScreenHeader(f);
}

// The printed output is spooled until it is closed; a test label must
// reach the printer now, so it is a job of its own.
void ClientLabels::PrintTestLabel(ListRun& run) {
  label_lines = 0;
  WriteLine(run, kTestLabelLine);
  ++label_lines;
  // A test label takes a whole form, so the next label starts on a fresh one.
  FillLabel(run);
  reports::CloseReportOutput(run.f, run.state);
  reports::OpenReportOutput(run.f, run.state);
}

// Ending at the first code past the range relies on the file being read in code order. One
// non-blank address line is enough for a label, even the city line alone.
bool ClientLabels::SelectLabelClient(ListRun& run) {
  const ClientRecord c(client.bound_record());
  if (c.client_code() > thru_code) {
    run.state.done = true;  // past the range: the end, as at the end of the file
    return false;
  }
  return !(Blank(c.address_line1()) && Blank(c.address_line2()) && Blank(c.city_line()));
}

void ClientLabels::PrintClientLabel(ListRun& run) {
  const ClientRecord c(client.bound_record());
  if (first_label_client.empty()) first_label_client = c.client_code();
  label_lines = 0;
  const auto print = [&](const std::string& text) {
    WriteLine(run, text);
    ++label_lines;
  };
  print(c.client_name());
  for (const std::string& address : {c.address_line1(), c.address_line2(), c.city_line()}) {
    // Blank address lines are dropped and the rest close up. At most six lines are printed (name,
    // three address lines, an empty line, attention), which fits the smallest height of 9.
    if (!Blank(address)) print(address);
  }
  print("");
  if (!Blank(c.attention())) print("Attn: " + c.attention());
  FillLabel(run);
}

void ClientLabels::FillLabel(ListRun& run) {
  for (; label_lines < label_height; ++label_lines) WriteLine(run, "");
}

void ClientLabels::EndLabelRun(ListRun& run) {
  if (first_label_client.empty()) ShowStopMessage(run, run.state.no_records_line);
  PrintTerminatedNote(run);
}

void ClientLabels::ShowStopMessage(ListRun& run, const std::string& text) {
  frame::Frame& f = run.f;
  f.console->Write(12, 1, text, frame::NormalPair(f).attr());
  frame::ClearAndShowMessage(f, kBackToMenu);
  // Keys pressed earlier are discarded, so they cannot dismiss the message before it is read.
  frame::FlushKeyboard(f);
  frame::WaitEnterOrEsc(f);
}

std::string ClientLabels::ChooseNextAfterLabels(ListRun& run) {
  frame::Frame& f = run.f;
  if (f.chain.RunStatus != 0) {
    ResetReportOptions(f);
    return f.chain.NextProgram;
  }
  // The answers are kept here, so the operator finds them again in the options program; the other
  // ways out reset them.
  if (run.state.terminated) return kReportOptionsProgram;
  ResetReportOptions(f);
  return home_program.empty() ? f.chain.HomeProgram : home_program;
}

}  // namespace lists::clilabel
