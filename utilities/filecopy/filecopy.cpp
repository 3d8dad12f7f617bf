/*
 * Runs a batch copy driven by a list, in two passes over one shared CopyState. The main hook
 * starts CopyFiles, which has CountFilesToCopy read, check and total the whole list before
 * CopyOneFile handles the first entry; the progress bar depends on that total. A problem is thrown
 * as a ProgramError with its wording left in the state's refusal, which the error hook prints
 * under the report. The end hook then switches to the next program.
 */
#include "utilities/filecopy/filecopy.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "frame/console_helpers.h"
#include "frame/file_access.h"
#include "frame/locks.h"
#include "frame/number_text.h"
#include "frame/program_switch.h"
#include "frame/suite_config.h"
#include "platform/files/dos_path.h"
#include "platform/io/file_errors.h"
#include "platform/program_error.h"
#include "platform/files/text_file.h"
#include "utilities/filecopy/filecopy_copy.h"

namespace utilities::filecopy {
namespace {

constexpr std::uint8_t kShade = 177;  // the bar's shaded block
constexpr int kNameShown = 24;        // of a name quoted in a message

std::uint8_t Attr(int fg, int bg) { return platform::MakeAttr(fg, bg); }

// DataPath + name, as the programs form it.
std::string InDataPath(const frame::Frame& f, const std::string& name) {
  std::string dir = f.chain.DataPath;
  // Adds a separator only when DataPath lacks one: "DATA" and "A.DAT" give "DATA/A.DAT". An empty
  // DataPath adds nothing, so the bare name is used.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir + name;
}

std::string HostName(const frame::Frame& f, const std::string& name) {
  return platform::HostPath(InDataPath(f, name));
}

// A number as the number-to-text conversion gives it: a blank before a
// number that is not negative.
std::string NumberWithSign(double x) { return (x < 0 ? "" : " ") + frame::NumberText(x); }

// A quoted list item may hold a tab or another control byte, shown here as '?'. A name of 30
// characters becomes its first 21 and "...", 24 in all before the quotes are added.
std::string Quoted(const std::string& name) {
  std::string shown;
  for (unsigned char c : name) shown += c < 32 ? '?' : static_cast<char>(c);
  if (shown.size() > static_cast<std::size_t>(kNameShown)) shown = shown.substr(0, kNameShown - 3) + "...";
  return "\"" + shown + "\"";
}

Refusal Refuse(int number, int n, const std::string& name, const std::string& why) {
  return {number, "Entry " + std::to_string(n) + ": " + Quoted(name) + " " + why};
}

// The text is stored before the throw because the error hook reads it from the state and is not
// handed the exception.
[[noreturn]] void Stop(CopyState& s, int number, const std::string& message) {
  s.refusal = message;
  throw platform::ProgramError(number, message);
}

// The network's file call on a copied file: the file must be there.
int NetFileService(const std::string& dos_name) { return frame::FileExists(dos_name); }

}  // namespace

std::string CopyListName(const frame::Frame& f) {
  return InDataPath(f, std::string(kCopyListPrefix) + f.CompanyCode);
}

std::string PercentText(int percent) {
  std::string digits = std::to_string(percent);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return digits + "%";
}

// The checks run from cheap to costly, and the first that fails decides the answer. Both names are
// tested as text before either is turned into a host path, so a name with a directory part never
// reaches stat.
Refusal CheckCopyEntry(const frame::Frame& f, const CopyEntry& entry, int n) {
  const char* kNotPlain = "is not a plain file name of the data directory.";
  if (!IsPlainDataFileName(entry.source)) return Refuse(kErrorRefusedName, n, entry.source, kNotPlain);
  if (!IsPlainDataFileName(entry.destination)) return Refuse(kErrorRefusedName, n, entry.destination, kNotPlain);
  const std::string source = HostName(f, entry.source);
  const std::string destination = HostName(f, entry.destination);
  struct stat from {};
  if (::stat(source.c_str(), &from) != 0)
    return Refuse(kErrorSourceMissing, n, entry.source, "is not in the data directory.");
  // A regular file is not enough: the path must also pass the test against the data directory,
  // since stat follows a symbolic link to wherever it leads.
  if (!S_ISREG(from.st_mode) || !platform::PathStaysInside(source, frame::DataDirectory(f)))
    return Refuse(kErrorRefusedName, n, entry.source, "is not a plain file of the data directory.");
  const char* kOntoItself = "would be copied onto itself.";
  if (entry.source == entry.destination) return Refuse(kErrorRefusedName, n, entry.source, kOntoItself);
  struct stat to {};
  // lstat looks at the name itself, so a link whose target is gone still counts as present. A
  // destination that does not exist yet skips this block and is accepted.
  if (::lstat(destination.c_str(), &to) == 0) {
    if (S_ISDIR(to.st_mode)) return Refuse(kErrorRefusedName, n, entry.destination, "is a directory.");
    struct stat target {};
    // Equal device and inode numbers mean one file under two names, which comparing the names
    // cannot show, for instance when B.DAT is a hard link to A.DAT.
    if (::stat(destination.c_str(), &target) == 0 && target.st_dev == from.st_dev && target.st_ino == from.st_ino)
      return Refuse(kErrorRefusedName, n, entry.destination, "is the source itself under another name.");
  }
  return {};
}

void CenteredMessageLine(frame::Frame& f, const std::string& text, int line) {
  const std::uint8_t attr = f.current_colour.attr();
  f.console->Write(line, 1, std::string(79, ' '), attr);
  // Text of 23 characters starts at column (80 - 23) / 2 = 28. Text longer than 78 would give 0 or
  // less, so column 1 is the floor.
  const int col = std::max(1, (80 - static_cast<int>(text.size())) / 2);
  f.console->Write(line, col, text, attr);
}

void CountFilesToCopy(CopyState& s) {
  frame::Frame& f = s.frame;
  const std::string list_name = CopyListName(f);
  const std::string shown_name = std::string(kCopyListPrefix) + f.CompanyCode;
  f.data.file_name = list_name;  // the report names the list while it is checked
  std::string text;
  try {
    text = platform::ReadWholeFile(list_name);
  } catch (const platform::ProgramError& e) {
    // The caught error is rethrown as it came, keeping its own number; only the operator's text is
    // added. Stop would raise a new error in its place.
    s.refusal = "The copy list " + shown_name + " cannot be read from the data directory.";
    throw;
  }
  CopyList list = ReadCopyList(text);
  if (list.error_number != 0) Stop(s, list.error_number, "The copy list " + shown_name + ": " + list.error + ".");
  s.entries = std::move(list.entries);
  s.files_counted = 0;
  s.total = 0;
  int n = 0;
  // Checking and adding up share one loop, and copying starts only after it ends. A refusal at
  // entry 3 therefore leaves the destinations of entries 1 and 2 untouched as well.
  for (const CopyEntry& entry : s.entries) {
    const Refusal refusal = CheckCopyEntry(f, entry, ++n);
    if (refusal.number != 0) Stop(s, refusal.number, refusal.message);
    // Each entry overwrites the slot, so after the loop it holds the record length of the last
    // entry. The cast fits because ReadCopyList refuses values above 32767.
    f.chain.SortRecordLength = static_cast<std::int16_t>(entry.record_length);
    struct stat st {};
    ::stat(HostName(f, entry.source).c_str(), &st);
    s.total += static_cast<double>(st.st_size);
    ++s.files_counted;
  }
  CenteredMessageLine(f, kCopyTitle, 9);
  CenteredMessageLine(f, kFilesLabel + NumberWithSign(s.files_counted), 11);
  CenteredMessageLine(f, kCharactersLabel + NumberWithSign(s.total), 13);
}

void CopyProgressBar(CopyState& s) {
  // With an empty list or only empty sources the total is 0, and the divisions below would have no
  // valid result.
  if (s.total == 0) return;
  frame::Frame& f = s.frame;
  const int percent = static_cast<int>(std::floor(s.copied * 100 / s.total));
  // Both figures are rounded down. With 250 of 1000 characters copied, percent is 25 and filled is
  // floor(12.5) = 12: the upper row gets 12 blanks and 38 shaded cells, the lower row 12 shaded
  // cells.
  const int filled = static_cast<int>(std::floor(kBarWidth * s.copied / s.total));
  const std::uint8_t plain = Attr(7, 0), shaded = Attr(0, 7);
  f.console->Write(kProgressLine, 1, PercentText(100 - percent) + " TO DO  ", plain);
  f.console->Write(kProgressLine + 1, 1, PercentText(percent) + " COPIED ", plain);
  const std::string shade(1, static_cast<char>(kShade));
  f.console->Write(kProgressLine, kBarColumn, std::string(static_cast<std::size_t>(filled), ' '), plain);
  for (int i = filled; i < kBarWidth; ++i) f.console->Write(kProgressLine, kBarColumn + i, shade, shaded);
  for (int i = 0; i < filled; ++i) f.console->Write(kProgressLine + 1, kBarColumn + i, shade, shaded);
  frame::SetColour(f, {7, 0});
}

void CopyOneFile(CopyState& s, const CopyEntry& entry) {
  frame::Frame& f = s.frame;
  // Counted up before any work, so the number in the messages below matches the entry's place in
  // the list, starting at 1.
  ++s.file_counter;
  CenteredMessageLine(f, "WORKING ON FILE #" + NumberWithSign(s.file_counter) + " (" + entry.source + ")",
                      kMessageLine);
  // Drawn before this file is copied, so the bar shows the files already finished; the first file
  // starts at 0%.
  CopyProgressBar(s);
  f.console->Present();
  // Looked up again for every file. FileExists gives 0 for a file that is there, so the marker's
  // presence selects the chunked copy.
  s.pccopy = frame::FileExists(kMarkerFile) == 0;
  const CopyWay way = s.pccopy ? CopyWay::kChunked : CopyWay::kHost;
  const CopyOutcome outcome =
      CopyReplacing(HostName(f, entry.source), HostName(f, entry.destination), way);
  if (outcome.error != 0) {
    f.data.status = platform::io::DosCode(outcome.error);
    f.data.file_name = InDataPath(f, entry.destination);
    // Only a failure of the host's own copy gets the fixed number 241. Any other failure, such as
    // opening the source or writing a chunk, gets the number that belongs to its errno.
    const int number = outcome.host_failed ? kErrorHostCopyFailed : platform::io::FileErrorNumber(outcome.error);
    Stop(s, number, "Entry " + std::to_string(s.file_counter) + ": " + Quoted(entry.destination) +
                        " not written: " + std::strerror(outcome.error) + ".");
  }
  s.size = outcome.size;
  s.copied += static_cast<double>(outcome.size);
  // By now the new destination is in place, so a failure here stops the run but does not bring the
  // old file back.
  if (frame::suite_config::NetworkedExactly(f.chain.SuiteConfig) &&
      NetFileService(InDataPath(f, entry.destination)) != 0) {
    f.data.file_name = InDataPath(f, entry.destination);
    Stop(s, kErrorNetFileCall, "Entry " + std::to_string(s.file_counter) + ": the network file call on " +
                                   Quoted(entry.destination) + " failed.");
  }
  CenteredMessageLine(f, "", kMessageLine);
}

void CopyFiles(CopyState& s) {
  frame::Frame& f = s.frame;
  frame::SetColour(f, {7, 0});
  for (int line = 9; line <= 23; ++line) f.console->Write(line, 1, std::string(80, ' '), Attr(7, 0));
  f.console->Write(24, 1, std::string(79, ' '), Attr(7, 0));
  CountFilesToCopy(s);
  // Cleared only once the whole list has passed its checks; a refusal in the totals pass leaves
  // the earlier value for the end step to deal with.
  f.chain.RunStatus = 0;
  for (const CopyEntry& entry : s.entries) CopyOneFile(s, entry);
  for (int line = 11; line <= 24; ++line) CenteredMessageLine(f, "", line);
  CenteredMessageLine(f, kCompletedText, kMessageLine);
}

// The main and error hooks hold a reference to the state, so it must outlive the hooks and the
// program run that uses them.
frame::ProgramHooks CopyProgramHooks(CopyState& s) {
  frame::ProgramHooks hooks;
  hooks.main_routine = [&s](frame::Frame&) { CopyFiles(s); };
  hooks.error_precheck = [&s](frame::Frame& f) {
    if (s.refusal.empty()) return;
    // CenteredMessageLine writes in the current colour, so the message colour is set for this one
    // line and the former colour put back.
    const frame::ColourPair saved = f.current_colour;
    frame::MessageColour(f);
    // Cut to 78 characters, the longest text that still fits the 79 cells blanked for it, from
    // column 1 to 78.
    CenteredMessageLine(f, s.refusal.substr(0, 78), kRefusalLine);
    frame::SetColour(f, saved);
  };
  // The end, and CopyErrorExit after an error: RunStatus 1, then the switch.
  hooks.end_step = [](frame::Frame& f) {
    if (f.second_trap) f.chain.RunStatus = 1;
    frame::SwitchToNextProgram(f);
  };
  return hooks;
}

}  // namespace utilities::filecopy
