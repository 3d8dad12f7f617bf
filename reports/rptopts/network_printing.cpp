/*
 * Turns the chosen printer, copies, form and banner into calls on the platform's print capture.
 * SetUpNetworkPrinting starts the capture through NetCapture, then hands the settings to
 * SetNetWareCaptureFlags, which packs them with CaptureFlagsBlock. The station directory's path
 * tells these calls which capture is meant.
 */
#include "reports/rptopts/network_printing.h"

#include "frame/station_files.h"
#include "platform/capture/print_capture.h"
#include "platform/files/dos_path.h"
#include "platform/little_endian.h"

namespace reports {
namespace cap = platform::capture;
namespace {

char LowByte(int value) { return static_cast<char>(value & 0xff); }

std::string StationDirectory(frame::Frame& f) {
  frame::EnsureStationDirectory(f);
  return platform::HostPath(frame::StationDirectory(f));
}

}  // namespace

// Positions not written keep the 0 of the initial fill, which also pads a short banner name.
// Numbers are cut, not rejected: printer 258 is stored as 2.
std::string CaptureFlagsBlock(int printer, int copies, int form, const std::string& banner_name, int tab_size,
                              int port_number, int flush_count, int flush_flag) {
  std::string block(cap::kCaptureFlagsLength, '\0');
  block[cap::kPrintFlagsAt] = LowByte(banner_name.empty() ? 104 : 104 + cap::kBannerFlag);
  block[cap::kTabSizeAt] = LowByte(tab_size);
  block[cap::kPrinterAt] = LowByte(printer);
  block[cap::kCopiesAt] = LowByte(copies);
  block[cap::kFormAt] = LowByte(form);
  // The removed and inserted lengths are equal, so the block keeps its size and the positions
  // behind the name do not shift.
  block.replace(cap::kBannerNameAt, std::min<std::size_t>(banner_name.size(), cap::kBannerNameLength),
                banner_name.substr(0, cap::kBannerNameLength));
  const int port_index = port_number - 1;
  block[cap::kPortIndexAt] = LowByte(port_index >= 0 && port_index <= 2 ? port_index : 0);
  platform::PutU16(block, cap::kFlushCountAt, static_cast<std::uint16_t>(flush_count));
  block[cap::kFlushFlagAt] = LowByte(flush_flag);
  return block;
}

void NetCapture(frame::Frame& f, int function) {
  // Ending takes the directory path without the ensure step that starting goes through; a function
  // other than these two does nothing.
  if (function == kCaptureStart) cap::StartCapture(StationDirectory(f));
  else if (function == kCaptureEnd) cap::EndCapture(platform::HostPath(frame::StationDirectory(f)));
}

void SetNetWareCaptureFlags(frame::Frame& f, int printer, int copies, int form, const std::string& banner_name,
                            int tab_size, int function, int port_number, int flush_count, int flush_flag) {
  if (function == 0) return;
  cap::SetCaptureFlags(StationDirectory(f),
                       CaptureFlagsBlock(printer, copies, form, banner_name, tab_size, port_number, flush_count,
                                         flush_flag));
}

void SetUpNetworkPrinting(frame::Frame& f, int printer, int copies, int form_number, bool banner_wanted) {
  NetCapture(f, kCaptureStart);
  const std::string banner = banner_wanted ? "ZANTO-" + f.CompanyCode : std::string();
  // The fixed arguments are tab size 8, function 1 so that the flags are sent, port 1, flush count
  // 0 and flush flag 1.
  SetNetWareCaptureFlags(f, printer, copies, form_number, banner, 8, 1, 1, 0, 1);
}

}  // namespace reports
