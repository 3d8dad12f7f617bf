// RPTOPTS, the report options program: before a list program prints, it
// asks for the report's selections (the fields of the list program's report
// definition) and for the output options (device, copies, printer, banner,
// form), writes the answers into ReportAnswers, prepares the printer codes
// and the network printing, and switches to the list program, or to RECSORT
// first when the definition carries a sort section. Esc, or a program
// error, ends the run without a hand-over and goes back to HomeProgram.
//
// It is the RecordEditor in single-record mode over no file; these are its
// routines, and the values of one run.
//
// ReportAnswers as handed over: the value of every field in field order,
// each exactly its length wide (left-justified, blank-padded): the
// definition's fields 1 to N, then device (1), copies (3), printer (15),
// banner (1) and form (3). A device "D" is handed over as "S", with
// DiskSaveMarks enclosed in two characters 255 to ask for the disk save.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "forms/editor_context.h"
#include "forms/program_routines.h"
#include "frame/data_access.h"
#include "reports/rptopts/field_default_codes.h"
#include "reports/rptopts/printer_definitions.h"
#include "reports/rptopts/report_definition.h"

namespace reports {

struct ReportOptionsRun {
  bool StartedInModeOne = false;
  std::string KeptStartMode;
  bool ReadDefinitionFlag = false, ScreenAllowed = false, PrintAllowed = false, SortOnlyFlag = false;
  int ReportFormType = 0;
  int OutputCapabilityCode = 0;
  std::array<int, 6> DefaultFormNumbers{};  // by form type 1..5 (0: none)
  std::array<std::string, 6> DefaultDevices;
  std::string LocalPrinterName;
  std::array<std::string, 5> NetworkPrinterNames;
  std::string FormText;
  int FormNumber = 0;
  bool BannerWanted = false;
  bool CancelledByError = false;
  bool SortSectionRead = false;
  std::string SortSelectionText;
  SavedPrinterCodes saved_codes;

  // The option fields' numbers: device .. device + 4.
  int device_field = 1;
  // Run states: back to HomeProgram at entry; this run started the print
  // capture; the hand-over (or cancel) is done, so a repeated end step
  // does not do it again.
  bool left_at_entry = false;
  bool capture_started = false;
  bool finished = false;
};

class ReportOptionsProgram : public forms::ProgramRoutines {
 public:
  void OnInit(forms::EditorContext& ctx) override;             // InitReportOptions
  void OnOpenFiles(forms::EditorContext& ctx) override;        // OpenOptionsFiles
  void OnCloseFiles(forms::EditorContext& ctx) override;       // CloseOptionsFiles
  void OnBeforeChange(forms::EditorContext& ctx) override;     // SetUpOptionsScreen
  void OnFieldChangeMode(forms::EditorContext& ctx) override;  // ValidateOptionField
  void OnBeforeUpdate(forms::EditorContext& ctx) override;     // AskDoneWithRecord
  void OnFinish(forms::EditorContext& ctx) override;           // FinishReportOptions
  void OnFileOperation(forms::EditorContext& ctx) override;    // no file: status 0
  void OnErrorPreCheck(forms::EditorContext& ctx) override;    // OptionsErrorPreCheck
  void OnBeforeHelp(forms::EditorContext& ctx) override;       // BuildFieldInfoList

  ReportOptionsRun run;
  FieldCodeTable codes;  // 0..100
  frame::DataFile printers;

 private:
  int copies_field() const { return run.device_field + 1; }
  int printer_field() const { return run.device_field + 2; }
  int banner_field() const { return run.device_field + 3; }
  int form_field() const { return run.device_field + 4; }

  void SetCapabilityFlags();
  void InstallDefinition(forms::EditorContext& ctx, ReportDefinition& definition);
  void TakeSortSection(forms::EditorContext& ctx, const SortSection& section);
  void PlaceOptionsLine(forms::EditorContext& ctx, const std::string& options_line);
  void SetOptionDefaults(forms::EditorContext& ctx);
  void RestorePreviousAnswers(forms::EditorContext& ctx);
  bool ValidateOutputDevice(forms::EditorContext& ctx);
  bool ValidateCopies(forms::EditorContext& ctx);
  void HandOverToRecordSort(forms::EditorContext& ctx);
  void CancelReportOptions(forms::EditorContext& ctx);
  void DrawOptionsScreen(forms::EditorContext& ctx);
};

}  // namespace reports
