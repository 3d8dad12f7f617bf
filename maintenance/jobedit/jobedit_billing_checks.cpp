/*
 * Decides from a job's PBMASTER records whether the job may be closed or deleted, and whether open
 * purchase orders call for a warning. The rules for one record read its fields through At and
 * answer yes or no; the Judge functions ask whether some record meets a rule and turn the answer
 * into a verdict with message texts. Nothing is kept between calls, so the caller has to hand
 * status_stop_done back in for the run-through stop to happen once. Without pb_installed no record
 * is looked at.
 */
#include "maintenance/jobedit/jobedit_billing_checks.h"

#include <algorithm>

#include "frame/records/pb_master_record.h"
#include "maintenance/jobedit/jobedit_amounts.h"

namespace maintenance::jobedit {

namespace {

using frame::records::GetField;
using frame::records::PbMasterRecord;

// The record type as a number: a digit gives its value, anything else 0.
int RecordType(const std::string& r) {
  // On an empty text t[0] is the terminating null, which is not a digit and so gives type 0.
  const std::string t = GetField(r, PbMasterRecord::record_type_field);
  return (t[0] >= '0' && t[0] <= '9') ? t[0] - '0' : 0;
}

std::string At(const std::string& r, frame::records::Field f) { return GetField(r, f); }

// Types 1 to 3 after the status letter: a billed ("D") quote ("Q") still
// counts while its amounts are not settled.
bool QuoteAmountsUnsettled(int type, const std::string& r) {
  using P = PbMasterRecord;
  switch (type) {
    case 1:
      return AmountsDiffer(At(r, P::type1_amount_a_field), At(r, P::type1_amount_b_field));
    case 2:
      return AmountsDiffer(At(r, P::type2_amount_a_field), At(r, P::type2_amount_b_field));
    case 3: {
      // Type 3 is one-sided: billed 100.01 + 0.50 against booked 100.00 + 0.50 is 0.01 over and
      // counts, while billed 90.00 + 0.50 gives a negative difference and does not.
      const double billed = AmountValue(At(r, P::type3_amount_c_field)) +
                            AmountValue(At(r, P::type3_amount_d_field));
      const double booked = AmountValue(At(r, P::type3_amount_a_field)) +
                            AmountValue(At(r, P::type3_amount_b_field));
      // A tiny allowance below the tolerance keeps binary noise of the sums
      // from deciding (0.0005 written in the data counts).
      return billed - booked >= kAmountTolerance - 1e-9;
    }
    default:
      return false;
  }
}

// The size test comes first, so that letter[0] is looked at just for a text of one character. The
// match is case-sensitive.
bool StatusLetterCounts(const std::string& letter) {
  return letter.size() == 1 && std::string_view("BCHOAN").find(letter[0]) != std::string_view::npos;
}

}  // namespace

bool CountsAsChargeYetToBill(const std::string& r, const BillingPeriod& period) {
  using P = PbMasterRecord;
  const int type = RecordType(r);
  switch (type) {
    case 1:
    case 2:
    case 3: {
      const std::string letter = At(r, P::status_letter_field);
      // "D" is not among the counting letters, so a billed record gets past this line and is
      // judged by its quote amounts.
      if (StatusLetterCounts(letter)) return true;
      return At(r, P::sub_code_field) == "Q" && letter == "D" && QuoteAmountsUnsettled(type, r);
    }
    case 4: {
      if (At(r, P::type4_flag_field) != "N") return false;
      const std::string later = At(r, P::type4_to_month_field) + At(r, P::type4_to_year_field);
      const std::string earlier =
          At(r, P::type4_from_month_field) + At(r, P::type4_from_year_field);
      // One end has to equal the period exactly; a period strictly between the two does not count.
      // From 01/2026 to 12/2026, neither "122026" nor "012026" equals "062026".
      return later == period.mmyyyy() || earlier == period.mmyyyy();
    }
    case 5:
      // Only the amounts decide: the one-character field between them is
      // never set by the job program.
      return AmountsDiffer(At(r, P::type5_amount_b_field), At(r, P::type5_amount_a_field));
    default:
      return false;
  }
}

bool ChargesYetToBill(const std::vector<std::string>& job_records, const BillingPeriod& period) {
  return std::any_of(job_records.begin(), job_records.end(),
                     [&](const std::string& r) { return CountsAsChargeYetToBill(r, period); });
}

bool IsFutureRetainer(const std::string& r, const BillingPeriod& period) {
  using P = PbMasterRecord;
  if (At(r, P::record_type_field) != "4") return false;
  // Year before month makes text order the order of time: "202701" sorts after "202606", while
  // "012027" would sort before "062026".
  const std::string later = At(r, P::type4_to_year_field) + At(r, P::type4_to_month_field);
  // Text comparison as unsigned bytes, as the periods are digit text.
  const std::string now = period.yyyymm();
  return std::lexicographical_compare(now.begin(), now.end(), later.begin(), later.end(),
                                      [](char a, char b) {
                                        // Plain char may be signed, and bytes above 127 would then
                                        // sort below the digits.
                                        return static_cast<unsigned char>(a) <
                                               static_cast<unsigned char>(b);
                                      });
}

bool IsOpenPurchaseOrder(const std::string& r) {
  return At(r, PbMasterRecord::record_type_field) == "3" &&
         At(r, PbMasterRecord::status_letter_field) == "O";
}

std::string OpenPoWarningText(const std::string& client, const std::string& job) {
  return "Warning.  Open POs exist for job " + client + "-" + job + ". Press <Enter>.";
}

StatusVerdict JudgeStatusField(const StatusFieldState& s, const std::vector<std::string>& records,
                               const BillingPeriod& period) {
  StatusVerdict v;
  v.status_stop_done = s.status_stop_done;
  const bool closing = s.status == "C" && s.status_before_change != "C";

  if (closing && s.pb_installed) {
    v.read_for_retainer = true;
    const bool future = std::any_of(records.begin(), records.end(), [&](const std::string& r) {
      return IsFutureRetainer(r, period);
    });
    // Result 2 is provisional: the charge check below still runs, and if it finds a charge it adds
    // its own message and replaces the 2 with 1.
    if (future) {
      v.messages.push_back({kFutureRetainerMessage, RowMessage::Colour::kPrompt, true, false});
      v.hook_result = 2;
    }
  }
  if (closing) {
    v.read_for_charges = s.pb_installed;
    if (s.pb_installed && ChargesYetToBill(records, period)) {
      v.messages.push_back({kCannotCloseMessage, RowMessage::Colour::kNormal, true, false});
      v.hook_result = 1;
      return v;
    }
  }
  // Status "B" left as "B" gives 2 and sets the flag; the next call with the flag set gives 0.
  if (s.run_through && s.status != "C" && s.status == s.status_before_change &&
      !s.status_stop_done) {
    v.status_stop_done = true;
    v.hook_result = 2;
  }
  return v;
}

// A future retainer does not by itself prevent deletion. It does when it also counts as a charge,
// for example with flag "N" and a from-period equal to the current one.
DeleteVerdict JudgeDelete(bool pb_installed, const std::vector<std::string>& records,
                          const BillingPeriod& period) {
  DeleteVerdict v;
  if (pb_installed && ChargesYetToBill(records, period)) {
    v.refused = true;
    v.message = {kCannotDeleteMessage, RowMessage::Colour::kNormal, true, false};
  }
  return v;
}

OpenPoVerdict JudgeCompletionMonth(bool pb_installed, const std::string& status,
                                   const std::string& completion_month, const std::string& client,
                                   const std::string& job,
                                   const std::vector<std::string>& records) {
  OpenPoVerdict v;
  // all_of is true for an empty text too, so "" and "  " both mean that no month was entered.
  const bool month_blank =
      std::all_of(completion_month.begin(), completion_month.end(), [](char c) { return c == ' '; });
  if (!pb_installed || (status != "F" && month_blank)) return v;
  v.scanned = true;
  if (std::any_of(records.begin(), records.end(), IsOpenPurchaseOrder)) {
    v.warn = true;
    v.message = {OpenPoWarningText(client, job), RowMessage::Colour::kMessage, false, true};
  }
  return v;
}

}  // namespace maintenance::jobedit
