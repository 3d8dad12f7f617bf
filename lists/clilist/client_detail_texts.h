// The texts the client block gives a client's billing method and its
// invoice detail levels.
#pragma once

#include <string_view>

namespace lists::clilist {

// The time billing method (CLIENT 159): "B", "C", "D" a billing-category
// rate, "1", "2", "3" an employee's hourly rate; "" for any other (the flat
// rate "F" has a picture of its own).
std::string_view TimeBillingText(char method);

// The detail levels of time (CLIENT 172), of outside purchases (220) and of
// miscellaneous expenses (221) as the invoice shows them.
std::string_view TimeDetailText(char level);
std::string_view PurchaseDetailText(char level);
std::string_view ExpenseDetailText(char level);

}  // namespace lists::clilist
