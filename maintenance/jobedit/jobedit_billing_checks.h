// The production-billing checks of the job program: may a job be closed or
// deleted while its PBMASTER transactions still hold charges to bill, a
// retainer of a later period, or an open purchase order. Pure rules over the
// job's PBMASTER records (collected by the caller in key order); each check
// returns what the screen must say, and the caller shows it.
#pragma once

#include <string>
#include <vector>

namespace maintenance::jobedit {

// The current production-billing period (PBCONTRL 222+2 and 224+4).
struct BillingPeriod {
  std::string month;  // two digits
  std::string year;   // four digits
  std::string mmyyyy() const { return month + year; }
  std::string yyyymm() const { return year + month; }
};

// One record of PBMASTER is a charge still to bill (the rules by record type).
bool CountsAsChargeYetToBill(const std::string& pb_record, const BillingPeriod& period);
// Some record of the job counts.
bool ChargesYetToBill(const std::vector<std::string>& job_records, const BillingPeriod& period);
// A retainer (type 4) whose later period (year 102+4, month 106+2) lies after
// the billing period.
bool IsFutureRetainer(const std::string& pb_record, const BillingPeriod& period);
// A purchase order (type 3) with status letter "O".
bool IsOpenPurchaseOrder(const std::string& pb_record);

// A message on row 23 that waits for Enter or Esc.
struct RowMessage {
  enum class Colour { kNormal, kPrompt, kMessage };
  std::string text;
  Colour colour = Colour::kNormal;
  bool beep = false;  // a beep (tone = the 1000 Hz open-PO tone instead)
  bool tone = false;
  friend bool operator==(const RowMessage&, const RowMessage&) = default;
};

inline constexpr const char* kFutureRetainerMessage =
    "This job has a future retainer.  Cannot close.  Press <Esc>.";
inline constexpr const char* kCannotCloseMessage =
    "Cannot close job since there are charges yet to bill.  Press <Esc>.";
inline constexpr const char* kCannotDeleteMessage =
    "Cannot delete job since there are charges yet to bill.  Press <Esc>.";
// The "checking" texts shown while PBMASTER is read.
inline constexpr const char* kCheckingChargesText = " *** Checking Production master file ***";
inline constexpr const char* kCheckingRetainerText = " *** Checking Production master file *** ";
inline constexpr const char* kSearchingPosText = "Searching for open POs...";
std::string OpenPoWarningText(const std::string& client, const std::string& job);

// What the program knows when the status field is left.
struct StatusFieldState {
  std::string status;                // field 7 as left
  std::string status_before_change;  // the status when the change began; "" for a new job
  bool pb_installed = false;
  bool run_through = false;          // the field editor is in its F9 run-through
  bool status_stop_done = false;
};

struct StatusVerdict {
  int hook_result = 0;              // 0 accept, 1 refuse with a beep, 2 stay without one
  std::vector<RowMessage> messages; // shown one after another
  bool status_stop_done = false;    // the new value of the change's stop flag
  bool read_for_retainer = false;   // PBMASTER was scanned for a future retainer
  bool read_for_charges = false;    // PBMASTER was scanned for charges
};

// Leaving the status field: the future-retainer check, then the close check,
// then the one stop of the F9 run-through. A job that was already closed when
// the change began is checked for neither: it can be saved again.
StatusVerdict JudgeStatusField(const StatusFieldState& state,
                               const std::vector<std::string>& job_records,
                               const BillingPeriod& period);

struct DeleteVerdict {
  bool refused = false;
  RowMessage message;  // when refused
};
// Before a job is deleted.
DeleteVerdict JudgeDelete(bool pb_installed, const std::vector<std::string>& job_records,
                          const BillingPeriod& period);

// Leaving the completion month: warn of open purchase orders when the status
// is "F" or a completion month is entered. Never refuses. Returns whether the
// scan runs (`scanned`) and the warning, if any.
struct OpenPoVerdict {
  bool scanned = false;
  bool warn = false;
  RowMessage message;
};
OpenPoVerdict JudgeCompletionMonth(bool pb_installed, const std::string& status,
                                   const std::string& completion_month, const std::string& client,
                                   const std::string& job,
                                   const std::vector<std::string>& job_records);

}  // namespace maintenance::jobedit
