// What a new job takes from its client, and the client's next job number.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "frame/records/client_record.h"
#include "frame/records/job_record.h"
#include "frame/tax_table.h"

namespace maintenance::jobedit {

// The client's next job number after a job of number `job_number` is added:
// nothing when the job number is lower (as text, unsigned bytes) than the
// client's next number; otherwise the job number + 1 as four digits with
// leading zeros, 9999 followed by 0001. A blank next number is lower than
// any digits: job "0001" gives "0002".
std::optional<std::string> AdvancedNextJobNumber(std::string_view job_number,
                                                 std::string_view client_next);

// The client's defaults are copied only when the client was found and the
// job number is still all blanks (going back to the client code later copies
// nothing).
bool WantsClientDefaults(bool client_found, std::string_view job_number);
// Copies the client's defaults into the new job: account executive, charge
// time code, fixed hourly rate, fixed markup percent, the next job number,
// custom format name, the three detail levels and the markup method.
void CopyClientDefaults(const frame::records::ClientRecord& client,
                        const frame::records::JobRecord& job);

// The run-time attributes of one tax question.
struct TaxQuestionState {
  bool editable = false;  // type 1 (else display-only, type 6)
  bool required = false;
  friend bool operator==(const TaxQuestionState&, const TaxQuestionState&) = default;
};
inline constexpr int kTaxSlots = frame::kTaxSlots;
using TaxAnswers = std::array<std::string, kTaxSlots>;  // one character each
using TaxQuestionStates = std::array<TaxQuestionState, kTaxSlots>;

// Which tax questions the job may answer: slot i is editable and required
// when the client's flag i is "Y" and the slot has a tax name; a slot without
// a name is display-only whatever the client says. A blank answer of a named
// slot takes the client's flag. `answers` is changed in place.
TaxQuestionStates ApplyClientTaxRules(std::string_view client_tax_flags,
                                      const std::array<bool, kTaxSlots>& slot_named,
                                      TaxAnswers& answers);

}  // namespace maintenance::jobedit
