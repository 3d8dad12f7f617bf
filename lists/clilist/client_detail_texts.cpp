/*
 * Turns a client's one-character billing method and detail levels into the phrases the list
 * prints. Small tables pair a phrase with the characters that select it, and ByLevel spreads them
 * at compile time over 256 slots, one for each value of a byte. The public functions then index
 * such an array, so no character is out of range and an unknown one gets its table's fallback.
 */
#include "lists/clilist/client_detail_texts.h"

#include <array>

namespace lists::clilist {
namespace {

// The levels a text stands for: a digit and its letter aliases.
struct LevelText {
  std::string_view levels;
  const char* text;
};

constexpr LevelText kTimeTexts[] = {
    {"0A", "only a summary of charges is shown."},
    {"1B", "a summary of hours and charges is shown."},
    {"2CH", "hours are shown by category."},
    {"3DI", "hours and amount are shown by category."},
    {"4EJ", "amount (not time) is shown by category."},
    {"5FK", "total charges and category description are shown."},
    {"6GL", "category description without time and charges are shown."},
};

constexpr LevelText kPurchaseTexts[] = {
    {"2B", "descriptions, charges and each purchase and charge are shown."},
    {"3C", "descriptions, charges and each purchase are shown."},
    {"4D", "category descriptions (without charges) are shown."},
    {"5E", "category and purchase descriptions (without charges) are shown."},
};

// The text of every level, `otherwise` for a level the table does not
// name: one look-up a block line.
using TextsByLevel = std::array<std::string_view, 256>;

// Every slot starts as `otherwise`, then each entry writes its text to the slots of its
// characters: "2CH" fills '2', 'C' and 'H'. Entries are taken last to first, so an earlier one
// overwrites a later one.
template <std::size_t N>
constexpr TextsByLevel ByLevel(const LevelText (&table)[N], std::string_view otherwise) {
  TextsByLevel texts{};
  texts.fill(otherwise);
  for (std::size_t t = N; t-- > 0;)  // the first entry that names a level wins
    for (const char level : table[t].levels) texts[static_cast<unsigned char>(level)] = table[t].text;
  return texts;
}

constexpr const char* kOtherPurchaseText = "category descriptions and total charges are shown.";
constexpr const char* kExpenseLevel5Text = "category and expense descriptions (without charges) are shown.";

constexpr LevelText kMethodTexts[] = {
    {"B", "Bill time @ category rate #1."}, {"C", "Bill time @ category rate #2."},
    {"D", "Bill time @ category rate #3."}, {"1", "Bill time @ empl. hr. rate 1"},
    {"2", "Bill time @ empl. hr. rate 2"},  {"3", "Bill time @ empl. hr. rate 3"},
};

constexpr TextsByLevel kMethodByLevel = ByLevel(kMethodTexts, "");
constexpr TextsByLevel kTimeByLevel = ByLevel(kTimeTexts, "***TIME CODE NOT FOUND");
constexpr TextsByLevel kPurchaseByLevel = ByLevel(kPurchaseTexts, kOtherPurchaseText);

// The cast keeps a character above 127 from becoming a negative index where char is signed.
std::string_view Of(const TextsByLevel& texts, char level) { return texts[static_cast<unsigned char>(level)]; }

}  // namespace

std::string_view TimeBillingText(char method) { return Of(kMethodByLevel, method); }

std::string_view TimeDetailText(char level) { return Of(kTimeByLevel, level); }

std::string_view PurchaseDetailText(char level) { return Of(kPurchaseByLevel, level); }

// '5' and 'E' must be caught before the purchase table, which has a text of its own for them; any
// other level, known or not, is answered there.
std::string_view ExpenseDetailText(char level) {
  if (level == '5' || level == 'E') return kExpenseLevel5Text;
  return PurchaseDetailText(level);
}

}  // namespace lists::clilist
