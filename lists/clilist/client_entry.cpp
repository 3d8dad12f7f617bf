// What the client list prints for one client: the short line, or the full
// block, line by line, with the page check before each of its lines.
#include <string>

#include "frame/data_access.h"
#include "frame/number_text.h"
#include "frame/records/billing_category_record.h"
#include "frame/records/client_rate_record.h"
#include "frame/records/client_record.h"
#include "frame/records/employee_record.h"
#include "frame/records/finance_terms_record.h"
#include "lists/clilist/client_detail_texts.h"
#include "lists/clilist/client_list.h"
#include "platform/datamanager/data_manager.h"
#include "platform/text/text.h"

namespace lists::clilist {
namespace {

using frame::records::BillingCategoryRecord;
using frame::records::ClientRateRecord;
using frame::records::ClientRecord;
using frame::records::EmployeeRecord;
using frame::records::FinanceTermsRecord;

constexpr const char* kRatesNotice = "Special client rates exist.";
constexpr int kRatesNoticeIndent = 46;
constexpr int kSeparatorIndent = 44;
constexpr int kSeparatorWidth = 87;

bool Blank(std::string_view s) { return frame::IsBlank(s) != 0; }

std::string TrimLeft(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

// Blanks in front of `text` until it is `width` long.
std::string PadFront(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// One read of a file the entry uses, key number 0; the file-name text then
// names the output again, as after every list-file operation.
int ReadEntryFile(ListRun& run, frame::DataFile& file, const frame::FileRule& rule, int op) {
  run.f.data.op = op;
  run.f.data.key_number = 0;
  const int status = frame::AccessFile(run.f, file, rule);
  run.f.data.file_name = run.state.output_name;
  return status;
}

}  // namespace

void ClientList::LookUpAccountExec(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const EmployeeRecord e(files.employee.bound_record());
  e.set_employee_code(c.account_executive());
  ReadEntryFile(run, files.employee, frame::kEmployeeFileRule, platform::kOpGetEqual);
  entry.account_exec_name = e.employee_name();
}

void ClientList::PrintClientEntry(ListRun& run) {
  reports::PrintFrameState& s = run.state;
  ++client_count;
  if (options.short_list) {
    PrintClientShortLine(run);
    return;
  }
  if (s.entry_lines + s.line_counter > s.page_length) NewClientPage(run);
  entry.entry_done = false;
  PrintClientAddressBlock(run);
  PrintTimeBillingLine(run);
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
  WriteLine(run, std::string(kSeparatorIndent, ' ') + std::string(kSeparatorWidth, '-'));
  ++s.line_counter;
}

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
  if (s.line_counter + 1 > s.page_length) {
    NewClientPage(run);
    if (s.page_number > 1 && !entry.entry_done && !entry.address_block) {
      WriteLine(run, kContinuedLine);
      WriteLine(run, entry.block_line1);
      WriteLine(run, entry.block_line2);
      s.line_counter += 3;
    }
  }
  ++s.line_counter;  // the line about to be written
}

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
  std::string second = c.address_line2();
  entry.third_text = c.city_line();
  if (Blank(second)) {
    second = entry.third_text;
    entry.third_text = "  ";
  }
  ContinuePageCheck(run);
  std::string attention = platform::text::Trim(c.attention());
  if (!Blank(c.attention_title())) attention += " (" + platform::text::Trim(c.attention_title()) + ")";
  entry.block_line1 = FormatPicture(pictures.block_line1, {c.view(c.client_code_field), c.view(c.client_name_field),
                                                           c.view(c.address_line1_field), attention});
  entry.block_line2 = FormatPicture(pictures.block_line2,
                                    {second, entry.account_exec_name, c.view(c.purchase_markup_percent_field)});
  WriteLine(run, entry.block_line1);
  WriteLine(run, entry.block_line2);
  ++run.state.line_counter;
  entry.line3_open = true;
  entry.address_block = false;
}

void ClientList::PrintTimeBillingLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string method = c.time_billing_method();
  ContinuePageCheck(run);
  WritePiece(run, FormatPicture(pictures.city_field, {entry.third_text}));
  if (method == "F") {
    WriteLine(run, FormatPicture(pictures.flat_rate, {c.view(c.flat_hourly_rate_field)}));
    entry.line3_open = false;
    return;
  }
  const std::string text = TimeBillingText(method[0]);
  if (text.empty()) return;
  WriteLine(run, FormatPicture(pictures.method_text, {text}));
  entry.line3_open = false;
}

void ClientList::FinishAddressLine3(ListRun& run) {
  if (entry.line3_open) WriteLine(run, " ");
  entry.line3_open = false;
}

void ClientList::PrintInvoiceCombineLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.invoice_text,
                               {std::string("On Invoices, ") + (c.combine_jobs() == "Y"
                                                                    ? "all jobs are combined and printed on an invoice."
                                                                    : "each job is printed separately on an invoice.")}));
  PrintSpecialFormatName(run);
}

void ClientList::PrintSpecialFormatName(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  if (Blank(c.invoice_format_name())) return;
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.invoice_text, {"Special invoice format name is " +
                                                       platform::text::Trim(c.invoice_format_name()) + "."}));
}

void ClientList::PrintTimeDetailLevel(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.invoice_text, {"For Time, " + TimeDetailText(c.time_detail_level()[0])}));
}

void ClientList::PrintPurchaseDetailLevel(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.invoice_text,
                               {"For Outside Purchases, " + PurchaseDetailText(c.purchase_detail_level()[0])}));
}

void ClientList::PrintExpenseDetailLevel(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.invoice_text,
                               {"For Misc. Expense, " + ExpenseDetailText(c.expense_detail_level()[0])}));
}

void ClientList::PrintTermsPhrase(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string terms = c.terms_phrase();
  if (Blank(terms) || terms == std::string(terms.size(), '\0')) return;
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.option_text, {"Client Terms Phrase: " + terms}));
}

void ClientList::PrintNoChargeTimeLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.option_text, {std::string("`No Charge' time is ") +
                                                      (c.show_no_charge_time() == "Y" ? "shown." : "NOT shown.")}));
}

void ClientList::PrintMarkupLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.option_text, {std::string("Markup is ") +
                                                      (c.markup_shown() == "C" ? "NOT shown" : "shown") +
                                                      " separately."}));
}

void ClientList::PrintClientTextLine(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  if (Blank(c.free_text_line())) return;
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.invoice_text, {c.view(c.free_text_line_field)}));
}

void ClientList::PrintFinanceChargeLine(ListRun& run) {
  if (!ar_installed) return;
  const ClientRecord c(ClientBuffer());
  const FinanceTermsRecord t(files.finance_terms.bound_record());
  t.set_client_code(c.client_code());
  if (ReadEntryFile(run, files.finance_terms, frame::kFinanceTermsFileRule, platform::kOpGetEqual) != 0) return;
  const std::string rate = t.rate() + "%";
  const std::string minimum = PadFront("$" + TrimLeft(t.minimum_charge()), 5);
  const std::string balance = PadFront("$" + TrimLeft(t.minimum_balance()), 7);
  const char* compounding = t.compounded() == "Y" ? "Compounded" : "Simple";
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.finance, {rate, compounding, t.view(t.days_field), minimum, balance}));
}

void ClientList::PrintSpecialRates(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string client_code = c.client_code();
  const ClientRateRecord r(files.client_rate.bound_record());
  for (const char* type : {"1", "2", "3", "4"}) {
    if (r.bound()) r.whole().assign(ClientRateRecord::kLength, ' ');
    r.set_rate_type(type);
    r.set_client_code(client_code);
    int status = ReadEntryFile(run, files.client_rate, frame::kClientRateFileRule, platform::kOpGetGreaterOrEqual);
    while (status == 0 && r.client_code() == client_code && r.rate_type() == type) {
      if (!options.rates_detail) {
        ContinuePageCheck(run);
        WriteLine(run, std::string(kRatesNoticeIndent, ' ') + kRatesNotice);
        return;
      }
      const std::string rate1 = r.rate1(), rate2 = r.rate2(), rate3 = r.rate3();
      const std::string job = r.job_number();
      if (*type == '1' || *type == '2') {
        ContinuePageCheck(run);
        if (*type == '1') {
          WriteLine(run, FormatPicture(pictures.employee_rate, {r.employee_code(), rate1, rate2, rate3}));
        } else {
          WriteLine(run, FormatPicture(pictures.employee_job_rate, {r.employee_code(), rate1, rate2, rate3, job}));
        }
      } else {
        const std::string category = r.category_number();
        const std::string markup = r.markup_percent();
        if (*type == '3') ContinuePageCheck(run);
        const std::string description = LookUpRateCategory(run, category);
        if (*type == '4') ContinuePageCheck(run);
        const bool by_markup = !Blank(markup);
        if (*type == '3') {
          WriteLine(run, by_markup ? FormatPicture(pictures.category_markup, {category, description, markup, "%"})
                                   : FormatPicture(pictures.category_rates, {category, description, rate1, rate2, rate3}));
        } else {
          WriteLine(run, by_markup
                             ? FormatPicture(pictures.category_job_markup, {category, description, markup, "%", job})
                             : FormatPicture(pictures.category_job_rates,
                                             {category, description, rate1, rate2, rate3, job}));
        }
      }
      status = ReadEntryFile(run, files.client_rate, frame::kClientRateFileRule, platform::kOpNext);
    }
  }
}

std::string ClientList::LookUpRateCategory(ListRun& run, const std::string& category_number) {
  const BillingCategoryRecord b(files.billing_category.bound_record());
  if (b.bound()) b.whole().assign(BillingCategoryRecord::kLength, ' ');
  b.set_category_number(category_number);
  ReadEntryFile(run, files.billing_category, frame::kBillingCategoryFileRule, platform::kOpGetEqual);
  return b.description();
}

void ClientList::PrintClientTaxCodes(ListRun& run) {
  const ClientRecord c(ClientBuffer());
  const std::string letters = BuildTaxLetters(c.view(c.tax_flags_field));
  if (Blank(letters)) return;
  ContinuePageCheck(run);
  WriteLine(run, FormatPicture(pictures.tax_codes, {letters}));
}

}  // namespace lists::clilist
