// SuiteConfig: the suite configuration text carried in the ChainArea, read by
// 1-based position. A byte value is the code 0 to 255 of the character at a
// position; a character read is the text itself. A position beyond the end of
// the text reads as 0 (byte value) or as empty (characters).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/colour_pair.h"

namespace frame::suite_config {

// Generic readers. Characters: at most `length` bytes from `position`, fewer
// (or none) when the text ends first.
int ByteAt(std::string_view config, int position);
std::string CharsAt(std::string_view config, int position, int length);
std::string CharAt(std::string_view config, int position);  // "" beyond the end

// Writers, for the one program that builds the text and for RPTOPTS's single
// write at position 160. The text is padded with blanks up to the position.
void SetByteAt(std::string& config, int position, int value);
void SetCharsAt(std::string& config, int position, std::string_view text);

// Positions used by the programs.
inline constexpr int kNetworkFlag = 1;
inline constexpr int kCompanyCode = 2;  // 3 characters
inline constexpr int kCompanyCodeLength = 3;
inline constexpr int kFrameForeground = 62, kFrameBackground = 63;
inline constexpr int kListForeground = 64, kListBackground = 65;
inline constexpr int kBorderColour = 66;
inline constexpr int kNormalForeground = 67, kNormalBackground = 68;
inline constexpr int kFieldForeground = 69, kFieldBackground = 70;
inline constexpr int kPromptForeground = 71, kPromptBackground = 72;
inline constexpr int kMessageForeground = 73, kMessageBackground = 74;
inline constexpr int kDateOrder = 106;
inline constexpr int kFormDefaults = 108;  // 108..117: per form type t, 106+2t and 107+2t
inline constexpr int kCompanyName = 130;   // 30 characters
inline constexpr int kCompanyNameLength = 30;
inline constexpr int kReportReturn = 160;
inline constexpr int kJobTicketModule = 161;
inline constexpr int kMoModule = 163;
inline constexpr int kJobEstimateModule = 165;
inline constexpr int kFieldExitKeys = 174;  // 174..177
inline constexpr int kLookupKey1 = 174, kPopUpKey1 = 175, kPopUpKey2 = 176, kLookupKey2 = 177;
inline constexpr int kHintBlink = 180;
inline constexpr int kDisplayKind = 181;
inline constexpr int kLocalPrinterName = 185;  // 15 characters
inline constexpr int kPrinterNameLength = 15;
inline constexpr int kReportFormType = 300;
inline constexpr int kOutputCapabilityCode = 301;
inline constexpr int kNetworkPrinterNames = 302;  // printer n at 302 + 15n, n = 0..4
inline constexpr int kNetworkPrinterCount = 5;
inline constexpr int kCbModule = 378;
inline constexpr int kLastPosition = 378;  // the highest position any program reads

// Named readers.
int NetworkFlag(std::string_view config);        // any non-zero value = networked
bool NetworkedExactly(std::string_view config);  // exactly 1 (capture end, registry, server copy)
std::string CompanyCode(std::string_view config);  // unchanged, blanks included
ColourPair FramePair(std::string_view config);
int BorderColour(std::string_view config);
ColourPair ListPair(std::string_view config);
ColourPair NormalPair(std::string_view config);
ColourPair FieldPair(std::string_view config);
ColourPair PromptPair(std::string_view config);
ColourPair MessagePair(std::string_view config);
int DateOrder(std::string_view config);  // 0 = day before month
bool DayFirst(std::string_view config);  // the byte 0 at 106 (the digit "0" is not)
// Form type t = 1..5: the default form number (byte) and output device (character).
int DefaultFormNumber(std::string_view config, int form_type);
std::string DefaultOutputDevice(std::string_view config, int form_type);
std::string CompanyName(std::string_view config);
int ReportReturn(std::string_view config);  // byte at 160
std::string JobTicketModule(std::string_view config);    // "1" / "0" / other
std::string MoModule(std::string_view config);           // "1" = installed
std::string JobEstimateModule(std::string_view config);  // "1" / "0" / other
std::string CbModule(std::string_view config);           // "1" = installed
int LookupKey1(std::string_view config);
int PopUpKey1(std::string_view config);
int PopUpKey2(std::string_view config);
int LookupKey2(std::string_view config);
std::string FieldExitKeys(std::string_view config);  // the four characters 174..177
bool HintBlinkOff(std::string_view config);          // "X" at 180
std::string DisplayKindChar(std::string_view config);
int DisplayKind(std::string_view config);  // "3" -> 0, "2" -> 1, else 2
std::string LocalPrinterName(std::string_view config);
int ReportFormType(std::string_view config);
int OutputCapabilityCode(std::string_view config);
std::string NetworkPrinterName(std::string_view config, int printer);  // printer 0..4

}  // namespace frame::suite_config
