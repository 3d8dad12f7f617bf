// Run files and their merge. A run file holds SortKeyEntry records in
// ascending key order and then one end record (record number field 0, the
// key bytes of the entry before it); the sorted key file has the same form
// and holds every entry of every run once. Entries of equal keys keep the
// order of the runs (the earlier run first), and within one run the order
// the run's sort left.
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "utilities/recsort/recsort_run.h"

namespace utilities::recsort {

// Runs merged at once: the runs of 1000 entries that 65,535 records make,
// so that a sort of ordinary keys is merged in one pass (only runs cut
// short by long keys take more). A run is read through a small buffer, so
// a merge holds about kMergeWays x kMergeBlockBytes.
inline constexpr int kMergeWays = 66;
inline constexpr int kMergeBlockBytes = 8192;

// Writes the run's entries in order and the end record to a new file.
void WriteRunFile(const SortRun& run, int key_length, const std::string& dos_name);

// Merges the run files (given in run order) into a new target file, the
// lowest run winning among equal keys; each run's file is removed once it
// is exhausted (at its end record, or at the end of the file).
void MergeRunFiles(const std::vector<std::string>& runs, const std::string& target, int key_length);

// Merges the run files 1..run_count (RunFileName) into one and returns its
// name, a work file: groups of up to kMergeWays consecutive runs are merged,
// each group's result taking the group's number, until kMergeWays or fewer
// are left, which are merged into the merge target (a single run is the
// result itself). Every other run file is gone afterwards.
std::string MergeAllRuns(const frame::Frame& f, int run_count, int key_length);

}  // namespace utilities::recsort
