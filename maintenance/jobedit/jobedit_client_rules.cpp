/*
 * Works out what a new job inherits from its client and how the client's next job number moves on.
 * WantsClientDefaults has to be asked before CopyClientDefaults, because the copy overwrites the
 * blank job number that it tests. The tax rules fill blank answers in place and return which
 * questions are open.
 */
#include "maintenance/jobedit/jobedit_client_rules.h"

#include <algorithm>
#include <cstdio>

namespace maintenance::jobedit {

namespace {
bool TextLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}
bool AllBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}
int DigitValue(std::string_view s) {
  int v = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  return v;
}
}  // namespace

std::optional<std::string> AdvancedNextJobNumber(std::string_view job_number,
                                                 std::string_view client_next) {
  // Equal numbers advance as well: with client next "0040", job "0040" gives "0041" while "0039"
  // gives nothing.
  if (TextLess(job_number, client_next)) return std::nullopt;
  // The remainder keeps the last four digits. 9999 becomes 10000 here and is turned into 1 on the
  // next line, so "0000" is not produced.
  int next = DigitValue(job_number) % 10000 + 1;
  if (next > 9999) next = 1;
  char text[8];
  std::snprintf(text, sizeof text, "%04d", next);
  return std::string(text);
}

bool WantsClientDefaults(bool client_found, std::string_view job_number) {
  return client_found && AllBlank(job_number);
}

void CopyClientDefaults(const frame::records::ClientRecord& c,
                        const frame::records::JobRecord& job) {
  job.set_account_executive(c.account_executive());
  job.set_time_charge_code(c.time_billing_method());
  job.set_fixed_hourly_rate(c.flat_hourly_rate());
  job.set_fixed_markup_percent(c.purchase_markup_percent());
  job.set_job_number(c.next_job_number());
  job.set_invoice_format_name(c.invoice_format_name());
  job.set_time_detail_level(c.time_detail_level());
  job.set_purchase_detail_level(c.purchase_detail_level());
  job.set_expense_detail_level(c.expense_detail_level());
  job.set_markup_method(c.markup_method());
}

TaxQuestionStates ApplyClientTaxRules(std::string_view client_flags,
                                      const std::array<bool, kTaxSlots>& slot_named,
                                      TaxAnswers& answers) {
  TaxQuestionStates states{};
  for (int i = 0; i < kTaxSlots; ++i) {
    // A flag missing from a short client text reads as blank, which means not allowed.
    const std::string flag(1, i < static_cast<int>(client_flags.size()) ? client_flags[i] : ' ');
    const bool client_allows = flag == "Y";
    if (!slot_named[i]) {
      // A slot without a tax name cannot be answered, so it cannot be required.
      states[i] = {false, false};
      continue;
    }
    states[i] = {client_allows, client_allows};
    // An answer already given stays, even where the client's flag makes the question display-only.
    if (AllBlank(answers[i])) answers[i] = flag;
  }
  return states;
}

}  // namespace maintenance::jobedit
