#include "lists/clilist/client_detail_texts.h"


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

template <std::size_t N>
std::string_view Find(const LevelText (&table)[N], char level, std::string_view otherwise) {
  for (const LevelText& t : table)
    if (t.levels.find(level) != std::string_view::npos) return t.text;
  return otherwise;
}

constexpr const char* kOtherPurchaseText = "category descriptions and total charges are shown.";

constexpr LevelText kMethodTexts[] = {
    {"B", "Bill time @ category rate #1."}, {"C", "Bill time @ category rate #2."},
    {"D", "Bill time @ category rate #3."}, {"1", "Bill time @ empl. hr. rate 1"},
    {"2", "Bill time @ empl. hr. rate 2"},  {"3", "Bill time @ empl. hr. rate 3"},
};

}  // namespace

std::string_view TimeBillingText(char method) { return Find(kMethodTexts, method, ""); }

std::string_view TimeDetailText(char level) { return Find(kTimeTexts, level, "***TIME CODE NOT FOUND"); }

std::string_view PurchaseDetailText(char level) { return Find(kPurchaseTexts, level, kOtherPurchaseText); }

std::string_view ExpenseDetailText(char level) {
  if (level == '5' || level == 'E') return "category and expense descriptions (without charges) are shown.";
  return PurchaseDetailText(level);
}

}  // namespace lists::clilist
