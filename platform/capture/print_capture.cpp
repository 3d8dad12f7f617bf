/*
 * Keeps a station's print capture as a file of one flags block, and turns that block into settings
 * and an lp command line. StartCapture writes a default block, SetCaptureFlags replaces it whole,
 * ReadCapture parses it and EndCapture deletes it. No state stays in memory, so separate programs
 * see the same capture. The queue names are read from the environment on each start or flag
 * change, but reading and ending a capture do not depend on them.
 */
#include "platform/capture/print_capture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/files/text_file.h"
#include "platform/text/text.h"

namespace platform::capture {
namespace {

std::string CaptureFile(const std::string& station_directory) {
  std::string path = station_directory;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + kCaptureFileName;
}

// Plain char may be signed: without the cast a byte of 232 could come out as -24.
int ByteOf(std::string_view block, int at) { return static_cast<unsigned char>(block[static_cast<std::size_t>(at)]); }

}  // namespace

bool IsValidQueueName(std::string_view name) {
  // A leading "-" would make the print client take the name for an option.
  if (name.empty() || name.size() > 127 || name[0] == '-') return false;
  for (char c : name) {
    const bool ok = text::IsAsciiLetterOrDigit(c) || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool PrintSystem::configured() const {
  for (const std::string& q : queues)
    if (!q.empty()) return true;
  return false;
}

PrintSystem PrintSystemFromEnvironment() {
  PrintSystem system;
  for (int n = 0; n < kNetworkPrinterCount; ++n) {
    const std::string name = kQueueEnvPrefix + std::to_string(n);
    const char* value = std::getenv(name.c_str());
    // A missing or invalid name leaves this printer's entry empty without shifting the others.
    if (value && IsValidQueueName(value)) system.queues[static_cast<std::size_t>(n)] = value;
  }
  return system;
}

std::string DefaultCaptureFlags() {
  std::string block(kCaptureFlagsLength, '\0');
  block[kTabSizeAt] = 8;
  block[kCopiesAt] = 1;
  block[kFlushFlagAt] = 1;
  return block;
}

std::optional<CaptureState> ParseCaptureFlags(std::string_view block) {
  if (block.size() != kCaptureFlagsLength) return std::nullopt;
  CaptureState s;
  s.printer = ByteOf(block, kPrinterAt);
  s.copies = ByteOf(block, kCopiesAt);
  s.form = ByteOf(block, kFormAt);
  // Only the top bit decides: 232 (128 + 104) asks for a banner, 104 does not.
  s.banner = (ByteOf(block, kPrintFlagsAt) & kBannerFlag) != 0;
  const std::string_view name = block.substr(kBannerNameAt, kBannerNameLength);
  // A name that fills all 13 bytes has no zero byte; find then gives npos and the whole field is
  // taken.
  s.banner_name = std::string(name.substr(0, name.find('\0')));
  return s;
}

void StartCapture(const std::string& station_directory) {
  if (!PrintSystemFromEnvironment().configured()) return;
  ReplaceFileAtomically(CaptureFile(station_directory), DefaultCaptureFlags());
}

void SetCaptureFlags(const std::string& station_directory, std::string_view block) {
  if (!PrintSystemFromEnvironment().configured() || block.size() != kCaptureFlagsLength) return;
  // Without this check, setting flags would create the file and so turn a capture on.
  if (!ReadCapture(station_directory)) return;
  ReplaceFileAtomically(CaptureFile(station_directory), block);
}

void EndCapture(const std::string& station_directory) {
  // Removed whether or not a print system is configured now: a capture
  // left from another configuration must not outlive its end either.
  std::error_code ec;
  std::filesystem::remove(CaptureFile(station_directory), ec);
}

std::optional<CaptureState> ReadCapture(const std::string& station_directory) {
  std::ifstream in(CaptureFile(station_directory), std::ios::binary);
  if (!in) return std::nullopt;
  std::string block;
  // Never more than one block's worth: a longer file is not a capture.
  block.resize(kCaptureFlagsLength + 1);
  in.read(block.data(), static_cast<std::streamsize>(block.size()));
  // A whole block reads as 25 bytes and a longer file as 26, so the length check refuses it just
  // as it does a short one.
  block.resize(static_cast<std::size_t>(in.gcount()));
  return ParseCaptureFlags(block);
}

std::vector<std::string> PrintJobCommand(const CaptureState& capture, const std::string& queue) {
  // A block may hold 0 copies, which is printed as one.
  const int copies = capture.copies < 1 ? 1 : capture.copies;
  // Each argument is a word of its own, so blanks in a banner name need no quoting.
  std::vector<std::string> words = {"lp", "-s", "-d", queue, "-n", std::to_string(copies), "-o", "raw",
                                    "-o", "form=" + std::to_string(capture.form)};
  words.push_back("-o");
  words.push_back(capture.banner ? "job-sheets=standard,none" : "job-sheets=none,none");
  if (capture.banner && !capture.banner_name.empty()) {
    words.push_back("-t");
    words.push_back(capture.banner_name);
  }
  return words;
}

}  // namespace platform::capture
