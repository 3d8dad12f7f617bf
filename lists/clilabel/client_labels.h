// CLILABEL, the client mailing labels: one label a client with an address,
// in client code order over a range of codes, on continuous label forms of
// one of six heights, always on the printer. Before it prints, the operator
// loads and aligns the forms with test labels of X's.
//
// The program's main routine (PrintClientLabels) is the frame's
// ListProgramMain with the pieces below; the run is RunClientLabels.
//
// ReportAnswers: 1-4 client code from (blank: from the first client), 5-8
// thru (blank: to the last), 9-14 one flag a label size 1 to 6 (a non-blank
// character selects it; exactly one must be selected).
#pragma once

#include <string>

#include "frame/data_access.h"
#include "lists/print_frame.h"

namespace lists::clilabel {

inline constexpr const char* kClientLabelsTitle = "Print Client Mailing Labels";
inline constexpr const char* kNoLabelsMessage = "There were no Client records to print.";
inline constexpr const char* kMoreThanOneSize = "You have selected more than one label size.";
inline constexpr const char* kNoSize = "You have not selected a label size.";
inline constexpr const char* kBackToMenu = "Press <ESC> for the menu.";
inline constexpr const char* kAlignPrompt = "Press <F9> to begin printing or <Esc> for the menu.";
inline constexpr int kLabelSizes = 6;

// The label height in lines of label size 1 to 6: 9, 12, ... 24.
constexpr int LabelHeight(int size) { return 3 * size + 6; }

// The upper bound of a blank thru code: four bytes 255.
inline const std::string kHighValueKey(4, '\xff');

class ClientLabels : public ListProgram {
 public:
  std::string Title() const override { return kClientLabelsTitle; }
  void ParseOptions(ListRun& run) override {}  // read by the run itself (CheckLabelOptions)
  void RunReport(ListRun& run) override;
  void OpenFiles(ListRun& run) override;
  void SetUpFormats(ListRun& run) override {}  // labels have no headings
  int ListFileOp(ListRun& run) override;
  bool SelectRecord(ListRun& run) override { return SelectLabelClient(run); }
  void PrintEntry(ListRun& run) override { PrintClientLabel(run); }
  void EndOfReport(ListRun& run) override { EndLabelRun(run); }
  void CloseFiles(ListRun& run) override;
  std::string ChooseNextProgram(ListRun& run) override { return ChooseNextAfterLabels(run); }

  void CheckLabelOptions(ListRun& run);
  void RunClientLabels(ListRun& run);
  void AlignLabelForms(ListRun& run);
  void PrintTestLabel(ListRun& run);
  bool SelectLabelClient(ListRun& run);
  void PrintClientLabel(ListRun& run);
  void EndLabelRun(ListRun& run);
  std::string ChooseNextAfterLabels(ListRun& run);
  // Ends a label with empty lines up to its height.
  void FillLabel(ListRun& run);
  // `text` at row 12, column 1, "Press <ESC> for the menu." on the bottom
  // lines, then a wait for Enter or Esc.
  void ShowStopMessage(ListRun& run, const std::string& text);

  frame::DataFile client;
  std::string home_program;  // HomeProgram as the run found it
  std::string from_code, thru_code;
  int sizes_selected = 0;
  int label_height = 0;
  bool stop = false;               // the run ends before printing
  std::string first_label_client;  // empty until a label is printed
  int label_lines = 0;             // lines of the label being printed
};

}  // namespace lists::clilabel
