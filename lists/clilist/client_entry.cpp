// What the client list prints for one client: the short line, or the full
// block, line by line, with the page check before each of its lines. The
// fields are read in place and each line is made in one buffer kept for the
// run, so a block costs no allocation.
#include <string>
#include <string_view>

#include "frame/data_access.h"
#include "frame/number_text.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/finance_terms_record.h"
#include "lists/clilist/client_detail_texts.h"
#include "lists/clilist/client_list.h"

namespace lists::clilist {
namespace {

using frame::records::ClientRateRecord;
using frame::records::ClientRecord;
using frame::records::FinanceTermsRecord;

constexpr std::string_view kRatesNotice = "Special client rates exist.";
constexpr std::size_t kRatesNoticeIndent = 46;
// The indent and the width add up to 131, the width of the list, so the rule runs from the address
// column to the right edge.
constexpr std::size_t kSeparatorIndent = 44;
constexpr std::size_t kSeparatorWidth = 87;

bool Blank(std::string_view s) { return LengthWithoutTrailingBlanks(s) == 0; }

std::string_view TrimmedLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty.
std::string_view Trimmed(std::string_view s) {
  s = TrimmedLeft(s);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// "$" and the amount without its leading blanks, blanks in front until it
// is `width` long.
void DollarText(std::string& out, std::string_view amount, std::size_t width) {
  amount = TrimmedLeft(amount);
  out.clear();
  // Compared before subtracting, because the sizes are unsigned: "25.00" at width 7 gets 7 - 5 - 1
  // = 1 blank and becomes " $25.00". An amount too long for the width is kept whole, without
  // padding.
  if (amount.size() + 1 < width) out.append(width - amount.size() - 1, ' ');
  out += '$';
  out += amount;
}

}  // namespace

// Only a view of the name is kept in `entry`, so the look-up table must go on holding the string
// while the client is printed.
void ClientList::LookUpAccountExec(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  entry.account_exec_name = exec_names.Find(run, files.employee, c.view(c.account_executive_field));
}

void ClientList::PrintClientEntry(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  ++client_count;
  if (options.short_list) {
    PrintClientShortLine(run);
    return;
  }
  // With entry_lines 1 and a page length of 60, a block starts a new page only when the counter
  // has reached 60; the later lines make their own checks.
  if (s.entry_lines + s.line_counter > s.page_length) NewClientPage(run);
  entry.entry_done = false;
  PrintClientAddressBlock(run);
  PrintTimeBillingLine(run);
  // Must follow PrintTimeBillingLine directly: that step may leave its line unended, and anything
  // written in between would land on the same line.
  FinishAddressLine3(run);
  PrintInvoiceCombineLine(run);
  PrintTimeDetailLevel(run);
  PrintPurchaseDetailLevel(run);
  PrintExpenseDetailLevel(run);
  PrintTermsPhrase(run);
  PrintNoChargeTimeLine(run);
  PrintMarkupLine(run);
  PrintClientTextLine(run);
  PrintFinanceChargeLine(run);
  PrintSpecialRates(run);
  PrintClientTaxCodes(run);
  entry.entry_done = true;
  // The separator takes no page check, so it stays on the page of the block's last line. It is
  // still counted, for the check of the next client.
  line.assign(kSeparatorIndent, ' ');
  line.append(kSeparatorWidth, '-');
  WriteLine(run, line);
  ++s.line_counter;
}

// The footer, with the tax legend, ends the old page before the heading starts the new one. The
// heading also sets the line counter again, so callers go on counting from there.
void ClientList::NewClientPage(ListRun& run) {
  PrintPageFooter(run, legend);
  PrintClientPageHeading(run);
}

// Before every line of the block but its second and the separator. A block
// broken by a page end goes on under "(Continued)" and its first two lines
// again; each of those lines is counted, so that a page never holds more
// lines than its length.
void ClientList::ContinuePageCheck(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  // At a page length of 60, a counter of 59 lets the line through as the 60th. At 60 the page
  // changes: the heading sets 9, the three repeated lines make 12 and the line itself 13.
  if (s.line_counter + 1 > s.page_length) {
    NewClientPage(run);
    // While address_block is set, block_line1 and block_line2 still hold the previous client's
    // text, so they must not be repeated.
    if (s.page_number > 1 && !entry.entry_done && !entry.address_block) {
      WriteLine(run, kContinuedLine);
      WriteLine(run, entry.block_line1);
      WriteLine(run, entry.block_line2);
      s.line_counter += 3;
    }
  }
  ++s.line_counter;  // the line about to be written
}

// The text is made in `line` before the page check runs, so nothing that ContinuePageCheck calls
// may write to `line`.
void ClientList::PrintPictureLine(ListRun& run, const PrintPicture& picture, std::initializer_list<PictureItem> items) {
  FormatPictureInto(line, picture, items);
  PrintLine(run, line);
}

// The parameter hides the member `line`; it may be a view of that member or of a kept line.
void ClientList::PrintLine(ListRun& run, std::string_view line) {
  ContinuePageCheck(run);
  WriteLine(run, line);
}

// Joins the two parts in `text` first, so neither part may be a view of `text` itself. `out` is
// the string to fill, here a kept line.
void ClientList::MakeInvoiceText(std::string& out, std::string_view first, std::string_view second) {
  text.assign(first);
  text += second;
  FormatPictureInto(out, pictures.invoice_text, {text});
}

// Works as MakeInvoiceText does, but through the option picture, which starts further to the
// right; `out` may be a kept line or `line`.
void ClientList::MakeOptionText(std::string& out, std::string_view first, std::string_view second) {
  text.assign(first);
  text += second;
  FormatPictureInto(out, pictures.option_text, {text});
}

// A short entry is a single line with nothing to continue, so it does without ContinuePageCheck
// and raises the counter itself, after writing.
void ClientList::PrintClientShortLine(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  if (s.line_counter > s.page_length) NewClientPage(run);
  const ClientRecord c(ClientBuffer());
  FormatPictureInto(line, pictures.short_line,
                    {c.view(c.client_code_field), c.view(c.client_name_field), entry.account_exec_name});
  WriteLine(run, line);
  ++s.line_counter;
}

void ClientList::PrintClientAddressBlock(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  entry.address_block = true;
  std::string_view second = c.view(c.address_line2_field);
  entry.third_text = c.view(c.city_line_field);
  if (Blank(second)) {
    second = c.view(c.city_line_field);
    entry.third_text = "  ";
  }
  ContinuePageCheck(run);
  // An attention of "ACCOUNTS" with the title "MANAGER" gives "ACCOUNTS (MANAGER)"; with a blank
  // title the brackets are left out.
  text.assign(Trimmed(c.view(c.attention_field)));
  if (const std::string_view title = c.view(c.attention_title_field); !Blank(title)) {
    text += " (";
    text += Trimmed(title);
    text += ')';
  }
  // Both lines are made in `entry` and not in `line`, because a later page break in this block
  // prints them again.
  FormatPictureInto(entry.block_line1, pictures.block_line1,
                    {c.view(c.client_code_field), c.view(c.client_name_field), c.view(c.address_line1_field), text});
  FormatPictureInto(entry.block_line2, pictures.block_line2,
                    {second, entry.account_exec_name, c.view(c.purchase_markup_percent_field)});
  WriteLine(run, entry.block_line1);
  WriteLine(run, entry.block_line2);
  // The page check above counted the first line only; this counts the second.
  ++run.state.line_counter;
  // Announces a third line that is still to be ended, either by PrintTimeBillingLine or by
  // FinishAddressLine3. With address_block cleared, a page break from here on repeats the first
  // two lines.
  entry.line3_open = true;
  entry.address_block = false;
}

void ClientList::PrintTimeBillingLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string_view method = c.view(c.time_billing_method_field);
  // The check has to come before the city piece: once that is written, a page change would split
  // the line in two.
  ContinuePageCheck(run);
  FormatPictureInto(line, pictures.city_field, {entry.third_text});
  WritePiece(run, line);
  const char code = method.empty() ? ' ' : method[0];
  // The flat-rate text holds the client's own rate, so it is made anew each time, while the texts
  // below depend on the code alone and are kept.
  if (method == "F") {
    FormatPictureInto(line, pictures.flat_rate, {c.view(c.flat_hourly_rate_field)});
    WriteLine(run, line);
  } else if (const std::string_view method_text = TimeBillingText(code); !method_text.empty()) {
    WriteLine(run, kept.billing_method.Line(
                       code, [&](std::string& out) { FormatPictureInto(out, pictures.method_text, {method_text}); }));
  } else {
    return;  // the line stays open for FinishAddressLine3
  }
  entry.line3_open = false;
}

// Ends the third line when no billing text did. It makes no page check and counts nothing, since
// PrintTimeBillingLine has already counted this line.
void ClientList::FinishAddressLine3(ListRun& run) {
  if (entry.line3_open) WriteLine(run, " ");
  entry.line3_open = false;
}

// Only 'Y' means combined; a blank or any other character gives the text for separate invoices.
// The callback runs only the first time a character is met in the run.
void ClientList::PrintInvoiceCombineLine(ListRun& run) {
  const char combine = ClientRecord(ClientBuffer()).view(ClientRecord::combine_jobs_field)[0];
  PrintLine(run, kept.combine_jobs.Line(combine, [&](std::string& out) {
    MakeInvoiceText(out, "On Invoices, ",
                    combine == 'Y' ? "all jobs are combined and printed on an invoice."
                                   : "each job is printed separately on an invoice.");
  }));
  PrintSpecialFormatName(run);
}

// A blank name prints nothing and takes no line of the page.
void ClientList::PrintSpecialFormatName(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string_view name = c.view(c.invoice_format_name_field);
  if (Blank(name)) return;
  text.assign("Special invoice format name is ");
  text += Trimmed(name);
  text += '.';
  PrintPictureLine(run, pictures.invoice_text, {text});
}

void ClientList::PrintTimeDetailLevel(ListRun& run) {
  const char level = ClientRecord(ClientBuffer()).view(ClientRecord::time_detail_level_field)[0];
  PrintLine(run, kept.time_detail.Line(
                     level, [&](std::string& out) { MakeInvoiceText(out, "For Time, ", TimeDetailText(level)); }));
}

void ClientList::PrintPurchaseDetailLevel(ListRun& run) {
  const char level = ClientRecord(ClientBuffer()).view(ClientRecord::purchase_detail_level_field)[0];
  PrintLine(run, kept.purchase_detail.Line(level, [&](std::string& out) {
    MakeInvoiceText(out, "For Outside Purchases, ", PurchaseDetailText(level));
  }));
}

// Needs a kept table apart from the purchases: the opening words differ, and so does the text for
// '5' and 'E'.
void ClientList::PrintExpenseDetailLevel(ListRun& run) {
  const char level = ClientRecord(ClientBuffer()).view(ClientRecord::expense_detail_level_field)[0];
  PrintLine(run, kept.expense_detail.Line(level, [&](std::string& out) {
    MakeInvoiceText(out, "For Misc. Expense, ", ExpenseDetailText(level));
  }));
}

void ClientList::PrintTermsPhrase(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string_view terms = c.view(c.terms_phrase_field);
  // A field of nothing but zero bytes counts as empty, just as a blank one does.
  if (Blank(terms) || terms.find_first_not_of('\0') == std::string_view::npos) return;
  MakeOptionText(line, "Client Terms Phrase: ", terms);
  PrintLine(run, line);
}

void ClientList::PrintNoChargeTimeLine(ListRun& run) {
  const char shown = ClientRecord(ClientBuffer()).view(ClientRecord::show_no_charge_time_field)[0];
  PrintLine(run, kept.no_charge_time.Line(shown, [&](std::string& out) {
    MakeOptionText(out, "`No Charge' time is ", shown == 'Y' ? "shown." : "NOT shown.");
  }));
}

// The test runs the other way from the no-charge line: only 'C' gives "NOT shown separately.", so
// a blank reads as "shown separately."
void ClientList::PrintMarkupLine(ListRun& run) {
  const char markup = ClientRecord(ClientBuffer()).view(ClientRecord::markup_shown_field)[0];
  PrintLine(run, kept.markup_shown.Line(markup, [&](std::string& out) {
    MakeOptionText(out, "Markup is ", markup == 'C' ? "NOT shown separately." : "shown separately.");
  }));
}

void ClientList::PrintClientTextLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string_view free_text = c.view(c.free_text_line_field);
  if (Blank(free_text)) return;
  PrintPictureLine(run, pictures.invoice_text, {free_text});
}

// Prints nothing without the AR module, since the terms table is filled only when it is installed,
// and nothing for a client that has no entry there.
void ClientList::PrintFinanceChargeLine(ListRun& run) {
  if (!ar_installed) return;
  const ClientRecord c(ClientBuffer());
  std::string* found = finance_terms.Find(PackKey(c.view(c.client_code_field)));
  if (found == nullptr) return;
  const FinanceTermsRecord t(*found);
  text.assign(t.view(t.rate_field));
  text += '%';
  // The rate, the minimum charge and the balance go into one picture together, so each needs a
  // buffer of its own. A charge of "1.50" fills the width of 5 exactly, as "$1.50".
  DollarText(minimum_text, t.view(t.minimum_charge_field), 5);
  DollarText(balance_text, t.view(t.minimum_balance_field), 7);
  PrintPictureLine(run, pictures.finance,
                   {text, t.view(t.compounded_field) == "Y" ? "Compounded" : "Simple", t.view(t.days_field),
                    minimum_text, balance_text});
}

// Each pair is a half-open range of indexes into client_rates.records: {4, 7} prints records 4, 5
// and 6. Without the detail option the first record found prints one notice and ends the search.
void ClientList::PrintSpecialRates(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const auto* ranges = client_rates.Of(c.view(c.client_code_field));
  if (ranges == nullptr) return;
  for (const auto& [first, end] : *ranges) {
    for (std::size_t i = first; i < end; ++i) {
      if (!options.rates_detail) {
        ContinuePageCheck(run);
        line.assign(kRatesNoticeIndent, ' ');
        line += kRatesNotice;
        WriteLine(run, line);
        return;  // no further rate of any type
      }
      PrintSpecialRate(run, client_rates.records[i]);
    }
  }
}

void ClientList::PrintSpecialRate(ListRun& run, std::string& record) {
  const ClientRateRecord r(record);
  const std::string_view rate1 = r.view(r.rate1_field), rate2 = r.view(r.rate2_field), rate3 = r.view(r.rate3_field);
  const std::string_view job = r.view(r.job_number_field), category = r.view(r.category_number_field);
  const std::string_view markup = r.view(r.markup_percent_field);
  // Types '1' and '2' are rates of an employee, the second for one job; '3' is a rate of a
  // category, and any other type is printed as a category rate for a job.
  switch (r.view(r.rate_type_field)[0]) {
    case '1':
      PrintPictureLine(run, pictures.employee_rate, {r.view(r.employee_code_field), rate1, rate2, rate3});
      break;
    case '2':
      PrintPictureLine(run, pictures.employee_job_rate, {r.view(r.employee_code_field), rate1, rate2, rate3, job});
      break;
    case '3': {
      const std::string& description = LookUpRateCategory(run, category);
      // A markup takes the place of the three rates. Its "%" is passed as an item of its own, for
      // the `!` that ends the number in the markup pictures.
      if (Blank(markup)) {
        PrintPictureLine(run, pictures.category_rates, {category, description, rate1, rate2, rate3});
      } else {
        PrintPictureLine(run, pictures.category_markup, {category, description, markup, "%"});
      }
      break;
    }
    default: {
      const std::string& description = LookUpRateCategory(run, category);
      if (Blank(markup)) {
        PrintPictureLine(run, pictures.category_job_rates, {category, description, rate1, rate2, rate3, job});
      } else {
        PrintPictureLine(run, pictures.category_job_markup, {category, description, markup, "%", job});
      }
      break;
    }
  }
}

const std::string& ClientList::LookUpRateCategory(ListRun& run, std::string_view category_number) {
  return category_descriptions.Find(run, files.billing_category, category_number);
}

void ClientList::PrintClientTaxCodes(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string_view flags = c.view(c.tax_flags_field);
  // The letters are built in `text` only when at least one flag is 'Y'; otherwise no line is
  // printed or counted.
  if (flags.find('Y') == std::string_view::npos) return;  // no letter
  BuildTaxLetters(flags, text);
  PrintPictureLine(run, pictures.tax_codes, {text});
}

}  // namespace lists::clilist
