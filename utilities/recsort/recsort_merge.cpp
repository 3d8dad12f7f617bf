#include "utilities/recsort/recsort_merge.h"

#include <algorithm>
#include <cstring>

#include "frame/records/sort_key_entry.h"
#include "utilities/recsort/recsort_work_files.h"

namespace utilities::recsort {
namespace {

namespace records = frame::records;

// The end record closing a file: field 0, the key bytes of the last entry
// written (blanks when there was none).
void PutEndRecord(SequentialWriter& out, std::string& last_entry) {
  records::SetEntryRecordNumber(last_entry.data(), records::kEndRecordField);
  out.Put(last_entry.data());
}

// One run being merged: its file and its current entry, with the first
// eight bytes of that entry's key as one number for quick comparisons.
struct MergeInput {
  std::string name;
  SequentialReader reader;
  const char* entry = nullptr;  // nullptr once exhausted
  SortSlot slot{};
  int key_length = 0;

  void Advance() {
    entry = reader.Next();
    if (entry && records::EntryRecordNumber(entry) == records::kEndRecordField) entry = nullptr;
    if (entry) {
      slot = MakeSortSlot(records::EntryKey(entry), key_length, 0);
    } else {
      reader.Close();
      RemoveFile(name);
    }
  }
};

// The order of the merge: the smaller key first, and of equal keys the
// earlier run. An exhausted run is out of the choice by its state, not by a
// key, so a key of any bytes (all 255 too) is merged as the key it is.
class MergeOrder {
 public:
  MergeOrder(const std::vector<MergeInput>& inputs, int key_length)
      : inputs_(inputs), tail_(static_cast<std::size_t>(std::max(key_length - 8, 0))) {}
  bool operator()(int a, int b) const {  // a comes after b
    const MergeInput& x = inputs_[static_cast<std::size_t>(a)];
    const MergeInput& y = inputs_[static_cast<std::size_t>(b)];
    if (x.slot.prefix != y.slot.prefix) return x.slot.prefix > y.slot.prefix;
    if (tail_ > 0) {
      const int c = std::memcmp(records::EntryKey(x.entry) + 8, records::EntryKey(y.entry) + 8, tail_);
      if (c != 0) return c > 0;
    }
    return a > b;
  }

 private:
  const std::vector<MergeInput>& inputs_;
  std::size_t tail_;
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
  SequentialWriter out(target, length);
  std::vector<MergeInput> inputs(runs.size());
  std::vector<int> heap;  // the runs that have an entry, the next to take at the front
  for (std::size_t i = 0; i < runs.size(); ++i) {
    inputs[i].name = runs[i];
    inputs[i].key_length = key_length;
    inputs[i].reader = SequentialReader(runs[i], length, kMergeBlockBytes);
    inputs[i].Advance();
    if (inputs[i].entry) heap.push_back(static_cast<int>(i));
  }
  const MergeOrder after(inputs, key_length);
  std::make_heap(heap.begin(), heap.end(), after);
  std::string last(static_cast<std::size_t>(length), ' ');
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    MergeInput& least = inputs[static_cast<std::size_t>(heap.back())];
    out.Put(least.entry);
    std::memcpy(last.data(), least.entry, static_cast<std::size_t>(length));
    least.Advance();
    if (least.entry) {
      std::push_heap(heap.begin(), heap.end(), after);
    } else {
      heap.pop_back();
    }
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
