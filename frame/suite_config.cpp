/*
 * Reads and writes the configuration text by position and gives its settings names. The named
 * readers take their values through ByteAt and CharsAt, which hold the bounds checks and the step
 * from 1-based positions to 0-based indexes, so callers may pass a short or empty text. The
 * writers lengthen the text where needed. Nothing is kept between calls; each works on the text it
 * is given.
 */
#include "frame/suite_config.h"

namespace frame::suite_config {
namespace {

// Relies on the background standing right after its foreground, as 63 after 62. The background
// constants are not used here, so moving one of them alone has no effect on the pair.
ColourPair PairAt(std::string_view config, int foreground_position) {
  return ColourPair{ByteAt(config, foreground_position), ByteAt(config, foreground_position + 1)};
}

}  // namespace

int ByteAt(std::string_view config, int position) {
  // Position 0 would pass the size check and index before the text, hence the separate lower
  // bound.
  if (position < 1 || static_cast<std::size_t>(position) > config.size()) return 0;
  // Where char is signed, codes from 128 up would come out negative without the cast; 0xFF must
  // read as 255.
  return static_cast<unsigned char>(config[position - 1]);
}

std::string CharsAt(std::string_view config, int position, int length) {
  // substr throws when it starts beyond the end, and a negative length would turn into a huge
  // count and take the whole rest of the text.
  if (position < 1 || length <= 0 || static_cast<std::size_t>(position) > config.size()) return "";
  return std::string(config.substr(position - 1, length));
}

std::string CharAt(std::string_view config, int position) { return CharsAt(config, position, 1); }

// Keeps the low 8 bits of the value, so 256 is stored as 0.
void SetByteAt(std::string& config, int position, int value) {
  if (position < 1) return;
  if (config.size() < static_cast<std::size_t>(position)) config.resize(position, ' ');
  config[position - 1] = static_cast<char>(static_cast<unsigned char>(value));
}

void SetCharsAt(std::string& config, int position, std::string_view text) {
  if (position < 1) return;
  // The last position written: "AB" at 5 gives 6. An empty text still pads up to the position
  // before, since replace throws when it starts beyond the end. A longer text keeps its length and
  // the bytes after the new ones.
  const std::size_t end = position - 1 + text.size();
  if (config.size() < end) config.resize(end, ' ');
  config.replace(position - 1, text.size(), text);
}

int NetworkFlag(std::string_view config) { return ByteAt(config, kNetworkFlag); }
bool NetworkedExactly(std::string_view config) { return NetworkFlag(config) == 1; }
std::string CompanyCode(std::string_view config) { return CharsAt(config, kCompanyCode, kCompanyCodeLength); }
ColourPair FramePair(std::string_view config) { return PairAt(config, kFrameForeground); }
int BorderColour(std::string_view config) { return ByteAt(config, kBorderColour); }
ColourPair ListPair(std::string_view config) { return PairAt(config, kListForeground); }
ColourPair NormalPair(std::string_view config) { return PairAt(config, kNormalForeground); }
ColourPair FieldPair(std::string_view config) { return PairAt(config, kFieldForeground); }
ColourPair PromptPair(std::string_view config) { return PairAt(config, kPromptForeground); }
ColourPair MessagePair(std::string_view config) { return PairAt(config, kMessageForeground); }
int DateOrder(std::string_view config) { return ByteAt(config, kDateOrder); }
// A text that ends before position 106 also reads as 0 and so counts as day first.
bool DayFirst(std::string_view config) { return DateOrder(config) == 0; }

int DefaultFormNumber(std::string_view config, int form_type) {
  if (form_type < 1 || form_type > 5) return 0;
  // Form numbers and devices alternate: type 1 has its number at 108 and its device at 109, type 5
  // at 116 and 117. Without the range check, type 6 would read position 118, past the pairs.
  return ByteAt(config, 106 + 2 * form_type);
}

std::string DefaultOutputDevice(std::string_view config, int form_type) {
  if (form_type < 1 || form_type > 5) return "";
  return CharAt(config, 107 + 2 * form_type);
}

std::string CompanyName(std::string_view config) { return CharsAt(config, kCompanyName, kCompanyNameLength); }
int ReportReturn(std::string_view config) { return ByteAt(config, kReportReturn); }
std::string JobTicketModule(std::string_view config) { return CharAt(config, kJobTicketModule); }
std::string MoModule(std::string_view config) { return CharAt(config, kMoModule); }
std::string JobEstimateModule(std::string_view config) { return CharAt(config, kJobEstimateModule); }
std::string CbModule(std::string_view config) { return CharAt(config, kCbModule); }
int LookupKey1(std::string_view config) { return ByteAt(config, kLookupKey1); }
int PopUpKey1(std::string_view config) { return ByteAt(config, kPopUpKey1); }
int PopUpKey2(std::string_view config) { return ByteAt(config, kPopUpKey2); }
int LookupKey2(std::string_view config) { return ByteAt(config, kLookupKey2); }
std::string FieldExitKeys(std::string_view config) { return CharsAt(config, kFieldExitKeys, 4); }
bool HintBlinkOff(std::string_view config) { return CharAt(config, kHintBlink) == "X"; }
std::string DisplayKindChar(std::string_view config) { return CharAt(config, kDisplayKind); }

// Compares characters, not byte codes; a missing character falls through to 2 like any other.
int DisplayKind(std::string_view config) {
  const std::string c = DisplayKindChar(config);
  if (c == "3") return 0;
  if (c == "2") return 1;
  return 2;
}

std::string LocalPrinterName(std::string_view config) {
  return CharsAt(config, kLocalPrinterName, kPrinterNameLength);
}
int ReportFormType(std::string_view config) { return ByteAt(config, kReportFormType); }
int OutputCapabilityCode(std::string_view config) { return ByteAt(config, kOutputCapabilityCode); }

std::string NetworkPrinterName(std::string_view config, int printer) {
  if (printer < 0 || printer >= kNetworkPrinterCount) return "";
  // The last printer, 4, starts at 302 + 60 = 362 and ends at 376, just short of the module
  // character at 378.
  return CharsAt(config, kNetworkPrinterNames + kPrinterNameLength * printer, kPrinterNameLength);
}

}  // namespace frame::suite_config
