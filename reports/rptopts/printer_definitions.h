// Printer definitions: the XQPRNTRS file of the printers defined to the
// suite, each with three control-code strings of 3-character groups (three
// blanks, or a byte value 0 to 255). The report options check the printer
// the operator names, keep the codes of the printer looked up last, and at
// the hand-over turn them into the bytes the print frame writes:
//   code string A -> FormFeedCodes    (ends a page)
//   code string B -> ReportEndCodes   (the set-up for every other form)
//   code string C -> PageStartCodes   (the set-up for the 132-column form)
#pragma once

#include <string>
#include <vector>

#include "forms/editor_context.h"
#include "frame/data_access.h"
#include "frame/frame.h"

namespace reports {

// A code group above 255 cannot become a byte.
inline constexpr int kErrorIllegalFunctionCall = 5;

struct SavedPrinterCodes {
  std::string a, b, c;  // code strings of the printer looked up last ("" before any)
};

// The devices "S" (the screen) and "D" (the screen and a disk file): no
// printer is used.
bool IsScreenDevice(const std::string& device);

// XQPRNTRS with f.data.op as it stands (0 open, 1 close, 5 get equal, 6
// next, 12 first); binds the printer record layout after an open.
int OpenPrinterFile(frame::Frame& f, frame::DataFile& printers);

// The printer field's check: nothing for the devices "S" and "D";
// otherwise the name (left-justified in the 15-character key) is looked up
// and false means it is not a defined printer. The looked-up record's code
// strings are kept whether or not it was found.
bool ValidatePrinterName(frame::Frame& f, frame::DataFile& printers, const std::string& name,
                         const std::string& device, SavedPrinterCodes& saved);

// The bytes of a code string: each group of three characters read as a
// number, three blanks skipped. ProgramError kErrorIllegalFunctionCall for a
// value outside 0 to 255.
std::string CodeBytes(const std::string& code_string);

// FormFeedCodes, ReportEndCodes and PageStartCodes from the saved strings.
void BuildPrinterCodes(frame::ChainArea& chain, const SavedPrinterCodes& saved);

// The defined printers' names in key order, at most `room` of them.
std::vector<std::string> DefinedPrinterNames(frame::Frame& f, frame::DataFile& printers, std::size_t room);

// For OutputCapabilityCode 3 and 4 and a printed report (not "S" or "D"):
// PageStartCodes (form type 2) or ReportEndCodes, then CR LF, sent once to
// the printer "LPT1:" of this station. A printer error shows PrinterMessage
// and waits for Enter (send again) or Esc. False when the operator gave up
// with Esc; true when sent or nothing was to be sent.
bool SendPrinterSetupCodes(forms::EditorContext& ctx, const std::string& device, int capability_code,
                           int form_type);

}  // namespace reports
