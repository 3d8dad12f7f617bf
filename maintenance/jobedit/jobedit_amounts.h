// Amounts as the production-billing records hold them: numeric text, read
// the way the data was always read (leading blanks skipped, the number taken
// up to the first character that cannot continue it, blank or no digits = 0).
#pragma once

#include <string_view>

namespace maintenance::jobedit {

// Half of a tenth of a cent: two amounts closer than this are the same
// charge. Amount fields hold at most two decimals, so a real difference is
// at least 0.01; the tolerance only absorbs binary rounding of the sum.
inline constexpr double kAmountTolerance = 0.0005;

// The numeric value of an amount text: "  12.50" -> 12.5, "-3" -> -3,
// "" and "    " -> 0, "12.5X" -> 12.5, "X" -> 0.
double AmountValue(std::string_view text);

// True when the two texts hold amounts at least kAmountTolerance apart:
// "12.5" and "12.50 " are equal, "12.50" and "12.51" differ.
bool AmountsDiffer(std::string_view a, std::string_view b);

}  // namespace maintenance::jobedit
