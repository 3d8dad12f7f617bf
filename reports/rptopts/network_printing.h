// Network printing for the report options: the print capture of this
// workstation, started at the hand-over to network printer 0 to 4 with the
// copies, form and banner wanted, and ended at the next start of the
// report options (platform/capture keeps it between the programs).
#pragma once

#include <string>

#include "frame/frame.h"

namespace reports {

inline constexpr int kCaptureStart = 0;
inline constexpr int kCaptureEnd = 1;

// The 25-byte block of the set-capture-flags call: print flags 104, plus
// 128 with a banner name; the banner name padded with bytes 0 and cut to
// 13; port number minus 1 as the port index (outside 0 to 2: 0); every
// other number's low byte (the flush count as a 16-bit little-endian word).
std::string CaptureFlagsBlock(int printer, int copies, int form, const std::string& banner_name, int tab_size,
                              int port_number, int flush_count, int flush_flag);

// The capture service of this station: kCaptureStart or kCaptureEnd.
void NetCapture(frame::Frame& f, int function);

// Function 1 sets the capture's flags from the block; function 0 makes no
// call and changes nothing.
void SetNetWareCaptureFlags(frame::Frame& f, int printer, int copies, int form, const std::string& banner_name,
                            int tab_size, int function, int port_number, int flush_count, int flush_flag);

// The hand-over to network printer `printer` (the device digit): the
// capture is started and given the copies, form and banner ("ZANTO-" and
// the CompanyCode when wanted).
void SetUpNetworkPrinting(frame::Frame& f, int printer, int copies, int form_number, bool banner_wanted);

}  // namespace reports
