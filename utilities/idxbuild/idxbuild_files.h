// The files of the data file being rebuilt and the small routines the
// rebuild shares: the file screen with its record counter, the status line,
// the deletion of a file with retries and the network call after a file is
// made, renamed or deleted.
//
// The work files keep their names ("KEY.", "IDXSORT.", "IDXSORTD.",
// "sort001." ..., "QRXPURGE." + CompanyCode) but live in the station's own
// directory below the data file's directory (DataDir + "STATIONS/" + id +
// "/"), so that two workstations rebuilding at once never share one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "platform/index/key_slot.h"

namespace utilities::idxbuild {

// The per-file names of one file being rebuilt.
struct ReindexFileNames {
  std::string data_file;     // the data file name without its "*", mapped ("JOB.DAT")
  std::string data_dir;      // "" for a slot whose name began with "*", else DataPath
  std::string index_file;    // "JOB.IDX"
  std::string logical_name;  // the data file name up to its first "." ("JOB")
  std::string description;
  int record_length = 0;

  std::string DataPathName() const { return data_dir + data_file; }
  std::string IndexPathName() const { return data_dir + index_file; }
  // A file of the current directory lies outside the DataManager's reach.
  bool InDataPath() const { return !data_dir.empty(); }
};

// A slot's data file name without the "*" that puts the file in the current
// directory, and whether it has one.
std::string PlainDataFileName(const platform::index::KeySlot& slot);
bool InCurrentDirectory(const platform::index::KeySlot& slot);

// The data file name up to (not including) its first "." + ".IDX".
std::string IndexFileNameOf(const std::string& data_file);
// The data file name up to and including its first "." + "PRE" (JOB.PRE;
// "PRE" for a name without ".").
std::string PreFileNameOf(const std::string& data_file);

// The work files in the station's directory of a data file's directory
// (frame::StationDirectory).
std::string SortedKeyFileName(const frame::Frame& f, const std::string& data_dir); // "IDXSORT." + co
std::string PurgeFileName(const frame::Frame& f, const std::string& data_dir);     // "QRXPURGE." + co
// Whether a name (no directory) is one of this company's rebuild work files.
bool IsWorkFileName(const frame::Frame& f, const std::string& name);

// The file screen from row 8 (each line cleared to column 79): description,
// data and index file names, the record count and "Currently reindexing : ".
void ShowReindexFileScreen(frame::Frame& f, const ReindexFileNames& names, std::uint32_t records);
// The counter after "Currently reindexing : ", "#####".
void ShowRecordCounter(frame::Frame& f, std::uint32_t record_number);
// A number as "#####" shows it: right-aligned in five places.
std::string FiveDigitField(std::uint32_t n);

// Row 20 cleared to column 79 in the normal colour and the text centred at
// column INT(41 - length / 2) with the cursor visible; "" clears the row
// and hides the cursor.
void ShowStatusLine(frame::Frame& f, std::string_view text);

// Deletes a file; on a network the network file service is told first (its
// status not looked at). A file that is not there counts as deleted; any
// other failure is tried again at once, the fifth in a row is the file
// error of the last one.
void KillFileWithRetry(frame::Frame& f, const std::string& name);

// Opens the named file through the DataManager (second control word
// control2) and closes it again: the open settles what a stopped writer or
// rebuild left. True when the open and the close succeed; a refusal or an
// error of either is no fault here. The control words stay as they were.
bool OpenAndClose(frame::Frame& f, const std::string& name, int control2 = 0);

// On a network: the network file service on data_dir + name; a non-zero
// status is program error 248. Off a network nothing happens.
void NetworkFileCall(frame::Frame& f, const std::string& data_dir, const std::string& name);

inline constexpr int kErrorNetworkCall = 248;

}  // namespace utilities::idxbuild
