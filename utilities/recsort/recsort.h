// RECSORT: the record sort. Started by the report options with the
// SortRequest in the ChainArea, it reads the data file as fixed-length
// records numbered from 1, selects the live records that pass the
// selection rules, sorts their keys in runs of at most 1000 and merges the
// runs into the sorted key file (DataPath + SortOutputFile), or, when
// RunStatus asked for it, into a copy of the selected records in key order.
// It reads no key: it shows what it is doing and switches to NextProgram.
//
// At its end RunStatus is 0, SortKeyLengths element 0 the total key length
// and SelectionSpec empty; after an error RunStatus is 1. Its work files are
// removed either way.
#pragma once

#include <cstdint>
#include <string>

#include "frame/frame.h"

namespace utilities::recsort {

// The ChainArea error of the network call at the end.
inline constexpr int kErrorNetworkCall = 248;

struct RecordSort {
  frame::Frame frame;
};

// The sort itself, up to the switch: every step from reading the request
// to the emptied SelectionSpec. Errors go to the program's error trap.
void RecordSortMain(frame::Frame& f);

// The end: after an error the error exit (work files removed, RunStatus 1,
// SelectionSpec emptied); then the switch to NextProgram, or the end.
void RecordSortEnd(frame::Frame& f);

// Removes every work file of this station and company (run files, the merge
// target, the sorted copy being made); what cannot be removed is left.
void RemoveWorkFiles(const frame::Frame& f);

int RunRecordSort(RecordSort& program);

}  // namespace utilities::recsort
