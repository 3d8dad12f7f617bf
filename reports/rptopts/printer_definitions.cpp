/*
 * Looks up printers in the printer file, turns their code strings into bytes and sends the set-up
 * bytes to the station's printer. ValidatePrinterName fills a SavedPrinterCodes, BuildPrinterCodes
 * converts it into the chain area, and SendPrinterSetupCodes reads the chain area, so they must
 * run in that order. File access is steered by the shared f.data: the operation and key number are
 * set there before OpenPrinterFile is called.
 */
#include "reports/rptopts/printer_definitions.h"

#include <cmath>

#include "forms/editor_screen.h"
#include "frame/console_helpers.h"
#include "frame/records/printer_record.h"
#include "frame/station_files.h"
#include "platform/console/keys.h"
#include "platform/files/dos_path.h"
#include "platform/printer.h"
#include "platform/program_error.h"
#include "platform/runtime/screen_services.h"
#include "reports/rptopts/field_default_codes.h"

namespace reports {
namespace {

using frame::records::PrinterRecord;

constexpr int kPrinterKeyLength = 15;

// Blanks two rows from row 24, which covers the message on row 25.
void ClearMessageLines(frame::Frame& f) {
  f.console->Fill(24, 1, 2, platform::kScreenCols, ' ', frame::NormalPair(f).attr());
}

// One attempt at the set-up codes; the printer error number, or 0.
int SendOnce(frame::Frame& f, const std::string& bytes) {
  // Opening, writing and closing all lie inside the try, so a ProgramError from any of them counts
  // as a failed attempt. Each attempt uses a new Printer object.
  try {
    platform::Printer printer;
    frame::EnsureStationDirectory(f);
    printer.OpenLpt1(platform::HostPath(frame::StationDirectory(f)));
    printer.Write(bytes);
    printer.Close();
    return 0;
  } catch (const platform::ProgramError& e) {
    return e.number();
  }
}

}  // namespace

bool IsScreenDevice(const std::string& device) { return device == "S" || device == "D"; }

int OpenPrinterFile(frame::Frame& f, frame::DataFile& printers) {
  return frame::AccessFile(f, printers, frame::kPrinterFileRule);
}

bool ValidatePrinterName(frame::Frame& f, frame::DataFile& printers, const std::string& name,
                         const std::string& device, SavedPrinterCodes& saved) {
  if (IsScreenDevice(device)) return true;
  // The record is a view of the file's bound buffer: the key is written into it before the lookup,
  // and the code strings are read from it afterwards. When the file is not open the lookup is
  // skipped, and the result is false.
  PrinterRecord record(printers.bound_record());
  std::string key = name.substr(0, kPrinterKeyLength);
  record.set_printer_name(key);
  f.data.op = platform::kOpGetEqual;
  f.data.key_number = 0;
  const int status = printers.words.control2 > 0 ? OpenPrinterFile(f, printers) : platform::kStatusNotOpen;
  saved.a = record.code_string_a();
  saved.b = record.code_string_b();
  saved.c = record.code_string_c();
  return status == 0;
}

std::string CodeBytes(const std::string& s) {
  std::string bytes;
  // The group count is rounded, so two leftover characters form a last group and a single one is
  // ignored. Length 5 gives 0.67, rounded to 1, so groups 0 and 1 are read; length 4 gives 0.33,
  // rounded to 0, so only the first is. An empty string gives -1 and no pass.
  const int groups = static_cast<int>(std::nearbyint(static_cast<double>(s.size()) / 3.0 - 1.0));
  for (int j = 0; j <= groups; ++j) {
    const std::size_t at = static_cast<std::size_t>(3 * j);
    if (at >= s.size()) break;
    const std::string group = s.substr(at, 3);
    if (group == "   ") continue;
    const double value = std::nearbyint(LeadingNumber(group));
    // The range is checked before the cast, since a larger value would silently lose its high bits
    // in a char.
    if (value < 0 || value > 255)
      throw platform::ProgramError(kErrorIllegalFunctionCall, "printer code " + group + " is not a byte value");
    bytes.push_back(static_cast<char>(static_cast<int>(value)));
  }
  return bytes;
}

void BuildPrinterCodes(frame::ChainArea& chain, const SavedPrinterCodes& saved) {
  chain.FormFeedCodes = CodeBytes(saved.a);
  chain.ReportEndCodes = CodeBytes(saved.b);
  chain.PageStartCodes = CodeBytes(saved.c);
}

std::vector<std::string> DefinedPrinterNames(frame::Frame& f, frame::DataFile& printers, std::size_t room) {
  std::vector<std::string> names;
  if (printers.words.control2 <= 0) return names;
  f.data.key_number = 0;
  f.data.op = platform::kOpFirst;
  // Room is tested first, so a full list causes no further read. Any nonzero status ends the list,
  // whether it means the end of the file or an error.
  while (names.size() < room && OpenPrinterFile(f, printers) == 0) {
    names.push_back(PrinterRecord(printers.bound_record()).printer_name());
    f.data.op = platform::kOpNext;
  }
  // The status that ended the loop is cleared, so it does not linger in the shared data area.
  f.data.status = 0;
  return names;
}

bool SendPrinterSetupCodes(forms::EditorContext& ctx, const std::string& device, int capability_code,
                           int form_type) {
  if (IsScreenDevice(device) || (capability_code != 3 && capability_code != 4)) return true;
  frame::Frame& f = ctx.frame;
  const std::string bytes = (form_type == 2 ? f.chain.PageStartCodes : f.chain.ReportEndCodes) + "\r\n";
  while (SendOnce(f, bytes) != 0) {
    ClearMessageLines(f);
    platform::RowMessageService(*f.console, 25, f.chain.PrinterMessage, f.message_colour.attr());
    // Keys pressed before the message appeared are discarded in both places, so they cannot answer
    // it.
    frame::FlushKeyboard(f);
    ctx.keys.typed_ahead.clear();
    frame::WaitEnterOrEsc(f);
    ClearMessageLines(f);
    if (f.key == platform::keys::kEsc) return false;
  }
  return true;
}

}  // namespace reports
