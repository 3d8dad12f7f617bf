#include "utilities/recsort_merge.h"

#include <algorithm>
#include <cstring>

#include "frame/records/sort_key_entry.h"
#include "utilities/recsort_work_files.h"

namespace utilities::recsort {
namespace {

namespace records = frame::records;

// The end record closing a file: field 0, the key bytes of the last entry
// written (blanks when there was none).
void PutEndRecord(SequentialWriter& out, std::string& last_entry) {
  records::SetEntryRecordNumber(last_entry.data(), records::kEndRecordField);
  out.Put(last_entry.data());
}

// One run being merged: its file and its current entry.
struct MergeInput {
  std::string name;
  SequentialReader reader;
  const char* entry = nullptr;  // nullptr once exhausted

  void Advance() {
    entry = reader.Next();
    if (entry && records::EntryRecordNumber(entry) == records::kEndRecordField) entry = nullptr;
    if (!entry) {
      reader.Close();
      RemoveFile(name);
    }
  }
};

}  // namespace

void WriteRunFile(const SortRun& run, int key_length, const std::string& dos_name) {
  const int length = records::SortKeyEntryLength(key_length);
  SequentialWriter out(dos_name, length);
  std::string entry(static_cast<std::size_t>(length), ' ');
  for (int i = 0; i < run.count(); ++i) {
    records::SetEntryRecordNumber(entry.data(), run.RecordNumberField(i));
    std::memcpy(records::EntryKey(entry.data()), run.Key(i), static_cast<std::size_t>(key_length));
    out.Put(entry.data());
  }
  PutEndRecord(out, entry);
  out.Finish();
}

void MergeRunFiles(const std::vector<std::string>& runs, const std::string& target, int key_length) {
  const int length = records::SortKeyEntryLength(key_length);
  const std::size_t key_bytes = static_cast<std::size_t>(key_length);
  SequentialWriter out(target, length);
  std::vector<MergeInput> inputs(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    inputs[i].name = runs[i];
    inputs[i].reader = SequentialReader(runs[i], length);
    inputs[i].Advance();
  }
  std::string last(static_cast<std::size_t>(length), ' ');
  for (;;) {
    // An exhausted run is out of the choice by its state, not by a key, so
    // a key of any bytes (all 255 too) is merged as the key it is.
    MergeInput* least = nullptr;
    for (MergeInput& in : inputs) {
      if (in.entry && (!least || std::memcmp(records::EntryKey(in.entry), records::EntryKey(least->entry), key_bytes) < 0)) {
        least = &in;
      }
    }
    if (!least) break;
    out.Put(least->entry);
    std::memcpy(last.data(), least->entry, static_cast<std::size_t>(length));
    least->Advance();
  }
  PutEndRecord(out, last);
  out.Finish();
}

std::string MergeAllRuns(const frame::Frame& f, int run_count, int key_length) {
  int runs = run_count;
  auto merge = [&](int first, int last) {
    std::vector<std::string> names;
    for (int r = first; r <= last; ++r) names.push_back(RunFileName(f, r));
    MergeRunFiles(names, RunFileName(f, 0), key_length);
  };
  while (runs > kMergeWays) {
    int groups = 0;
    for (int first = 1; first <= runs; first += kMergeWays) {
      const int last = std::min(first + kMergeWays - 1, runs);
      ++groups;
      // Group g's result becomes run g: every run of that number or below
      // belongs to a group already merged, so its file is gone.
      if (first == last) {
        RenameFile(RunFileName(f, first), RunFileName(f, groups));
      } else {
        merge(first, last);
        RenameFile(RunFileName(f, 0), RunFileName(f, groups));
      }
    }
    runs = groups;
  }
  if (runs == 1) return RunFileName(f, 1);
  merge(1, runs);
  return RunFileName(f, 0);
}

}  // namespace utilities::recsort
