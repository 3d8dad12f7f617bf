// CLILIST, the client list: one line a client (code, name, account
// executive), or a block a client with the address, the billing terms and
// invoice options, the finance-charge terms, the special billing rates and
// the tax codes, with the tax legend at the foot of every page on request.
// The clients come in client code order from the CLIENT file, or in the
// order the record sort left for the run, read through the sorted-key
// reader; a range of codes and of names selects them.
//
// The program's main routine (PrintClientList) is the frame's
// ListProgramMain and its pass (RunClientList) the frame's RunListReport,
// with the pieces below; neither runs while RunStatus is not 0.
#pragma once

#include <array>
#include <bitset>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/data_access.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/employee_record.h"
#include "lists/clilist/client_list_options.h"
#include "lists/clilist/client_list_tables.h"
#include "lists/print_frame.h"
#include "lists/print_picture.h"
#include "lists/sorted_key_reader.h"
#include "lists/tax_legend.h"

namespace lists::clilist {

inline constexpr const char* kClientListTitle = "Print Client List";
inline constexpr const char* kClientListHeading = "CLIENT LIST";
inline constexpr int kClientListWidth = 131;
inline constexpr const char* kSelectingMessage = " SELECTING RECORDS TO PRINT ";
inline constexpr const char* kContinuedLine = "(Continued)";
// The report's last line when the list file did not open (its status
// follows), in place of the no-records line.
inline constexpr const char* kListFileNotOpened = "***** THE CLIENT FILE COULD NOT BE OPENED";

// The poll status of a run whose list file did not open.
inline constexpr int kPollListFileNotOpened = 2;

// The files of the run.
struct ClientListFiles {
  frame::DataFile client;    // the list file in client code order
  SortedKeyReader sorted;    // the list file in the sorted order
  frame::DataFile employee;  // the account executives
  frame::DataFile billing_category;
  frame::DataFile client_rate;
  frame::DataFile tax;
  frame::DataFile finance_terms;  // only when the AR module is installed
};

// The pictures of the client lines.
struct ClientPictures {
  PrintPicture short_line, block_line1, block_line2, city_field, flat_rate, method_text, invoice_text,
      option_text, finance, employee_rate, employee_job_rate, category_rates, category_markup,
      category_job_rates, category_job_markup, tax_codes;
};

// A line of the block that one character of the client decides alone (a
// detail level, a yes-or-no answer): made once for each character the run
// meets, then written as it was made.
class LinesByCharacter {
 public:
  template <class Make>
  const std::string& Line(char decides, Make make) {
    const auto i = static_cast<unsigned char>(decides);
    if (!made_[i]) {
      make(lines_[i]);
      made_[i] = true;
    }
    return lines_[i];
  }
  void Clear() { made_.reset(); }

 private:
  std::array<std::string, 256> lines_;
  std::bitset<256> made_;
};

// The block's lines that one character decides, kept for the run.
struct ClientKeptLines {
  LinesByCharacter billing_method, combine_jobs, time_detail, purchase_detail, expense_detail, no_charge_time,
      markup_shown;
  void Clear() {
    for (LinesByCharacter* lines : {&billing_method, &combine_jobs, &time_detail, &purchase_detail, &expense_detail,
                                    &no_charge_time, &markup_shown})
      lines->Clear();
  }
};

// Where the printing of the current client's block stands.
struct ClientEntryState {
  bool entry_done = true;      // no block is being printed
  bool address_block = false;  // its first two lines are being written
  bool line3_open = false;     // its third line waits for its end
  std::string third_text;      // the city line, or two blanks when it moved up to the second
  std::string_view account_exec_name;  // kept in the look-up table for the run
  std::string block_line1, block_line2;  // reprinted under "(Continued)"
};

class ClientList : public ListProgram {
 public:
  std::string Title() const override { return kClientListTitle; }
  void ParseOptions(ListRun& run) override;
  void RunReport(ListRun& run) override;
  void OpenFiles(ListRun& run) override { OpenClientListFiles(run); }
  void SetUpFormats(ListRun& run) override;
  void PrintPageHeading(ListRun& run) override { PrintClientPageHeading(run); }
  int ListFileOp(ListRun& run) override { return ClientFileOp(run); }
  bool SelectRecord(ListRun& run) override;
  void PrintEntry(ListRun& run) override;
  void EndOfReport(ListRun& run) override;
  void CloseFiles(ListRun& run) override { CloseClientListFiles(run); }
  std::string ChooseNextProgram(ListRun& run) override { return ChooseNextAfterClientList(run); }

  // The run (client_list.cpp).
  void ParseClientListOptions(ListRun& run);
  void OpenClientListFiles(ListRun& run);
  void CloseClientListFiles(ListRun& run);
  void ShowSelectingMessage(ListRun& run);
  void SetUpClientListFormats(ListRun& run);
  void PrintClientPageHeading(ListRun& run);
  std::string ChooseNextAfterClientList(ListRun& run);
  // The current DataManagerOp on the list file, key number 0: the CLIENT
  // file in client code order, the sorted-key reader otherwise; then the
  // file-name text is set back to the output name. The start of the pass
  // (op 9) in client code order reads from the code-from bound.
  int ClientFileOp(ListRun& run);
  // The record the list file read last, the client layout bound on it.
  std::string* ClientBuffer();

  // The entry (client_entry.cpp).
  void LookUpAccountExec(ListRun& run);
  void PrintClientEntry(ListRun& run);
  void ContinuePageCheck(ListRun& run);
  void NewClientPage(ListRun& run);
  void PrintClientShortLine(ListRun& run);
  void PrintClientAddressBlock(ListRun& run);
  void PrintTimeBillingLine(ListRun& run);
  void FinishAddressLine3(ListRun& run);
  void PrintInvoiceCombineLine(ListRun& run);
  void PrintSpecialFormatName(ListRun& run);
  void PrintTimeDetailLevel(ListRun& run);
  void PrintPurchaseDetailLevel(ListRun& run);
  void PrintExpenseDetailLevel(ListRun& run);
  void PrintTermsPhrase(ListRun& run);
  void PrintNoChargeTimeLine(ListRun& run);
  void PrintMarkupLine(ListRun& run);
  void PrintClientTextLine(ListRun& run);
  void PrintFinanceChargeLine(ListRun& run);
  void PrintSpecialRates(ListRun& run);
  void PrintClientTaxCodes(ListRun& run);
  void PrintSpecialRate(ListRun& run, std::string& rate_record);
  // The description of the rate's billing category, or the BILLCAT
  // not-found text.
  const std::string& LookUpRateCategory(ListRun& run, std::string_view category_number);
  // A detail line of the block: the page check, the line through its
  // picture (or as it was kept); the two texts joined as one item of the
  // invoice-text or option-text picture.
  void PrintPictureLine(ListRun& run, const PrintPicture& picture, std::initializer_list<PictureItem> items);
  void PrintLine(ListRun& run, std::string_view line);
  void MakeInvoiceText(std::string& out, std::string_view first, std::string_view second);
  void MakeOptionText(std::string& out, std::string_view first, std::string_view second);

  ClientListOptions options;
  ClientListFiles files;
  bool ar_installed = false;
  bool list_file_failed = false;
  int list_open_status = 0;
  TaxLegend legend;
  int client_count = 0;
  // What the blocks read, read once for the run.
  ClientRateTable client_rates;
  FinanceTermsTable finance_terms;
  LookUpTable exec_names{frame::kEmployeeFileRule, frame::records::EmployeeRecord::employee_code_field,
                         frame::records::EmployeeRecord::employee_name_field};
  LookUpTable category_descriptions{frame::kBillingCategoryFileRule,
                                    frame::records::BillingCategoryRecord::category_number_field,
                                    frame::records::BillingCategoryRecord::description_field};
  ClientPictures pictures;
  ClientKeptLines kept;
  ClientEntryState entry;
  std::string line, text, minimum_text, balance_text;  // kept for the run: no allocation a line
};

}  // namespace lists::clilist
