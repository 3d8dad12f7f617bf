#include "lists/clilist/client_detail_texts.h"

#include <string_view>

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
const char* Find(const LevelText (&table)[N], char level, const char* otherwise) {
  for (const LevelText& t : table)
    if (t.levels.find(level) != std::string_view::npos) return t.text;
  return otherwise;
}

constexpr const char* kOtherPurchaseText = "category descriptions and total charges are shown.";

}  // namespace

std::string TimeBillingText(char method) {
  switch (method) {
    case 'B':
    case 'C':
    case 'D':
      return std::string("Bill time @ category rate #") + static_cast<char>('1' + (method - 'B')) + ".";
    case '1':
    case '2':
    case '3':
      return std::string("Bill time @ empl. hr. rate ") + method;
    default:
      return "";
  }
}

std::string TimeDetailText(char level) { return Find(kTimeTexts, level, "***TIME CODE NOT FOUND"); }

std::string PurchaseDetailText(char level) { return Find(kPurchaseTexts, level, kOtherPurchaseText); }

std::string ExpenseDetailText(char level) {
  if (level == '5' || level == 'E') return "category and expense descriptions (without charges) are shown.";
  return PurchaseDetailText(level);
}

}  // namespace lists::clilist
