// The print capture of a workstation: while it is on, what the station's
// programs print on the printer "LPT1:" becomes a job on a host print queue,
// handed to the standard print client `lp`, instead of going to the
// station's own printer sink.
//
// On the networks the suite was made for the capture is a service of the
// network. Here it is a small file in the station's own directory (the
// caller names it), so that it outlives the program that started it (the
// report options start it, the list program prints under it) and belongs
// to one station only:
//
//   StartCapture      the capture is on, with default flags: network
//                     printer 0, one copy, form 0, no banner
//   SetCaptureFlags   the flags of the capture in progress, as the 25-byte
//                     block of the network's set-capture-flags call
//   EndCapture        the capture is off (the file is removed)
//
// Each Open..Close of the printer under a capture is one print job (the
// block's flush flag, set by every caller, asks for exactly that), with the
// block's copies, form (the job option form=N) and banner (a banner page and
// the banner name as the job's title). The bytes go to the queue raw, as
// they would go to the printer port.
//
// The print system: SUITE_NETWORK_QUEUE_0 .. SUITE_NETWORK_QUEUE_4 name the
// host queues of network printers 0 to 4 (the menu stand-in sets them from
// the suite configuration). Where none is named there is no print system,
// and the three calls do nothing.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::capture {

inline constexpr int kNetworkPrinterCount = 5;
inline constexpr int kCaptureFlagsLength = 25;
inline constexpr const char* kQueueEnvPrefix = "SUITE_NETWORK_QUEUE_";
// The capture's file in the station directory.
inline constexpr const char* kCaptureFileName = "CAPTURE.LPT";

// Offsets in the flags block.
inline constexpr int kPrintFlagsAt = 1;
inline constexpr int kTabSizeAt = 2;
inline constexpr int kPrinterAt = 3;
inline constexpr int kCopiesAt = 4;
inline constexpr int kFormAt = 5;
inline constexpr int kBannerNameAt = 7;
inline constexpr int kBannerNameLength = 13;
inline constexpr int kPortIndexAt = 21;
inline constexpr int kFlushCountAt = 22;  // 16-bit little-endian
inline constexpr int kFlushFlagAt = 24;
// The print flag that asks for a banner page.
inline constexpr int kBannerFlag = 128;

// A queue name the print client can be given as it stands: 1 to 127
// letters, digits, "_", "-" and ".", not beginning with "-".
bool IsValidQueueName(std::string_view name);

// The host queues of network printers 0 to 4 ("" = none).
struct PrintSystem {
  std::array<std::string, kNetworkPrinterCount> queues;
  bool configured() const;
};
// From SUITE_NETWORK_QUEUE_n; a name that is not valid counts as none.
PrintSystem PrintSystemFromEnvironment();

// The capture in force, as its flags block says.
struct CaptureState {
  int printer = 0;  // 0 to 255; network printers are 0 to 4
  int copies = 1;
  int form = 0;
  bool banner = false;
  std::string banner_name;  // up to the first byte 0
};

// The flags block of a capture just started.
std::string DefaultCaptureFlags();
// The state a flags block describes; nothing for a block of another length.
std::optional<CaptureState> ParseCaptureFlags(std::string_view block);

// The three calls, on the capture kept in station_directory (a host path).
// They do nothing without a print system; SetCaptureFlags does nothing
// while no capture is on, or for a block that is not 25 bytes. A file that
// cannot be written raises ProgramError (file_errors.h).
void StartCapture(const std::string& station_directory);
void SetCaptureFlags(const std::string& station_directory, std::string_view block);
void EndCapture(const std::string& station_directory);

// The capture in force for the station; nothing when none is on.
std::optional<CaptureState> ReadCapture(const std::string& station_directory);

// The print client's command for one job of the capture on `queue`.
std::vector<std::string> PrintJobCommand(const CaptureState& capture, const std::string& queue);

}  // namespace platform::capture
