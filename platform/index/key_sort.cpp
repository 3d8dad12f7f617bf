#include "platform/index/key_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include "platform/index/index_format.h"
#include "platform/io/file_errors.h"
#include "platform/io/host_file.h"
#include "platform/little_endian.h"
#include "platform/program_error.h"
#include "platform/scope_guard.h"

namespace platform::index {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;    // per run being merged, and for the data file
constexpr std::size_t kWriteChunk = 256 * 1024;  // the one file being written

// The first 16 bytes of a text as two big-endian numbers (short texts
// padded with zeros), so that most comparisons are integer compares; texts
// longer than that compare their rest bytewise.
struct TextPrefix {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

std::uint64_t BigEndianWord(const unsigned char* bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | bytes[i];
  return v;
}

TextPrefix PrefixOf(const char* text, std::size_t length) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, text, std::min<std::size_t>(16, length));
  return TextPrefix{BigEndianWord(bytes), BigEndianWord(bytes + 8)};
}

constexpr std::size_t kPrefixBytes = 16;

// <0, 0, >0 as the texts compare (unsigned bytes), given their prefixes.
int CompareTexts(const TextPrefix& pa, const char* a, const TextPrefix& pb, const char* b, std::size_t length) {
  if (pa.hi != pb.hi) return pa.hi < pb.hi ? -1 : 1;
  if (pa.lo != pb.lo) return pa.lo < pb.lo ? -1 : 1;
  if (length <= kPrefixBytes) return 0;
  return std::memcmp(a + kPrefixBytes, b + kPrefixBytes, length - kPrefixBytes);
}

// Appends sort records to a file through one large buffer.
class SortFileWriter {
 public:
  SortFileWriter(const std::string& path, int entry_length)
      : file_(path, io::OpenMode::kReplace), entry_length_(static_cast<std::size_t>(entry_length)) {
    buffer_.reserve(kWriteChunk + entry_length_ + 2);
  }

  // `text` is exactly R bytes.
  void Add(std::uint16_t number, const char* text) {
    AppendU16(buffer_, number);
    buffer_.append(text, entry_length_);
    if (buffer_.size() >= kWriteChunk) Flush();
  }

  // The end record repeats the last text (not significant).
  void Finish() {
    const std::string last = buffer_.empty() ? last_text_ : buffer_.substr(buffer_.size() - entry_length_);
    buffer_.append(2, '\0');
    buffer_ += last.empty() ? std::string(entry_length_, ' ') : last;
    Flush();
    file_.Close();
  }

 private:
  void Flush() {
    last_text_.assign(buffer_, buffer_.size() - entry_length_, entry_length_);
    file_.WriteAt(offset_, buffer_);
    offset_ += buffer_.size();
    buffer_.clear();
  }

  io::File file_;
  std::size_t entry_length_;
  std::uint64_t offset_ = 0;
  std::string buffer_;
  std::string last_text_;  // the last text of the records already written
};

// Reads sort records from a file a block at a time, up to the end record;
// the current record is looked at in place.
class SortFileReader {
 public:
  SortFileReader(const std::string& path, int entry_length)
      : file_(path, io::OpenMode::kRead), record_size_(static_cast<std::size_t>(entry_length) + 2) {}

  // Moves to the next record; false at the end record or the end of the file.
  bool Next() {
    if (done_) return false;
    if (started_) at_ += record_size_;
    started_ = true;
    if (chunk_.size() - at_ < record_size_) {
      chunk_ = file_.ReadAt(offset_, std::max<std::size_t>(1, kReadChunk / record_size_) * record_size_);
      offset_ += chunk_.size();
      at_ = 0;
      if (chunk_.size() < record_size_) return Stop();
    }
    if (number() == 0) return Stop();
    prefix_ = PrefixOf(text(), record_size_ - 2);
    return true;
  }

  const TextPrefix& prefix() const { return prefix_; }

  std::uint16_t number() const { return GetU16(chunk_, at_); }
  const char* text() const { return chunk_.data() + at_ + 2; }

 private:
  bool Stop() {
    done_ = true;
    return false;
  }

  io::File file_;
  std::size_t record_size_;
  std::string chunk_;
  std::size_t at_ = 0;
  std::uint64_t offset_ = 0;
  bool started_ = false;
  bool done_ = false;
  TextPrefix prefix_;
};

// The entries of one run in one flat buffer of R-byte texts; sorted through
// an order array, ties kept in arrival order. Run n is written as
// RunFileName(n).
class RunCollector {
 public:
  explicit RunCollector(const KeySortJob& job)
      : job_(job),
        capacity_(std::max<std::size_t>(job.run_entries, 1)),
        entry_length_(static_cast<std::size_t>(job.entry_length)) {
    texts_.reserve(capacity_ * entry_length_);
    numbers_.reserve(capacity_);
  }

  // Takes the text padded with blanks or cut to R bytes.
  void Add(std::uint16_t number, std::string_view text) {
    if (numbers_.size() >= capacity_) WriteRun();
    const std::size_t n = std::min(text.size(), entry_length_);
    texts_.append(text.data(), n);
    if (n < entry_length_) texts_.append(entry_length_ - n, ' ');
    numbers_.push_back(number);
    ++count_;
  }

  void WriteRun() {
    Status(job_, "Sorting...");
    struct Item {
      TextPrefix prefix;
      std::uint32_t index;
    };
    const std::size_t len = entry_length_;
    const char* base = texts_.data();
    std::vector<Item> order(numbers_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      order[i] = Item{PrefixOf(base + i * len, len), static_cast<std::uint32_t>(i)};
    }
    std::sort(order.begin(), order.end(), [base, len](const Item& a, const Item& b) {
      if (int c = CompareTexts(a.prefix, base + a.index * len, b.prefix, base + b.index * len, len); c != 0) return c < 0;
      return a.index < b.index;
    });
    ++runs_;
    written_ = std::max(written_, runs_);
    SortFileWriter out(RunPath(runs_), job_.entry_length);
    for (const Item& item : order) out.Add(numbers_[item.index], base + item.index * len);
    out.Finish();
    texts_.clear();
    numbers_.clear();
    Status(job_, "");
  }

  int runs() const { return runs_; }
  void set_runs(int runs) { runs_ = runs; }
  std::uint32_t count() const { return count_; }
  std::string RunPath(int run) const { return job_.work_dir + RunFileName(run, job_.company_code); }

  // Every run file this sort may have left, for a failed sort.
  void RemoveAll() noexcept {
    for (int run = 1; run <= written_; ++run) Quietly([&] { io::RemoveFile(RunPath(run)); });
  }

 private:
  static void Status(const KeySortJob& job, std::string_view text) {
    if (job.status_line) job.status_line(text);
  }

  const KeySortJob& job_;
  std::size_t capacity_;
  std::size_t entry_length_;
  std::string texts_;
  std::vector<std::uint16_t> numbers_;
  int runs_ = 0;     // runs now standing, as sort001 .. sortNNN
  int written_ = 0;  // the highest run number written
  std::uint32_t count_ = 0;
};

// Merges the runs into `out_path`; among equal texts the earlier run wins.
// Each run file is deleted once exhausted.
void MergeRuns(const std::vector<std::string>& runs, const std::string& out_path, int entry_length) {
  const std::size_t len = static_cast<std::size_t>(entry_length);
  std::vector<std::unique_ptr<SortFileReader>> readers;
  for (const std::string& run : runs) readers.push_back(std::make_unique<SortFileReader>(run, entry_length));
  // A heap of the live runs by their current text, then run order.
  const auto after = [&readers, len](int a, int b) {
    const SortFileReader& x = *readers[a];
    const SortFileReader& y = *readers[b];
    if (int c = CompareTexts(x.prefix(), x.text(), y.prefix(), y.text(), len); c != 0) return c > 0;
    return a > b;
  };
  std::vector<int> heap;
  for (std::size_t j = 0; j < readers.size(); ++j) {
    if (readers[j]->Next()) heap.push_back(static_cast<int>(j));
  }
  std::make_heap(heap.begin(), heap.end(), after);
  SortFileWriter out(out_path, entry_length);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), after);
    const int best = heap.back();
    out.Add(readers[best]->number(), readers[best]->text());
    if (readers[best]->Next()) {
      std::push_heap(heap.begin(), heap.end(), after);
    } else {
      heap.pop_back();
    }
  }
  out.Finish();
  readers.clear();
  for (const std::string& r : runs) io::RemoveFile(r);
}

}  // namespace

std::string RunFileName(int run_number, const std::string& company_code) {
  char name[32];
  std::snprintf(name, sizeof name, "sort%03d.", run_number);
  return name + company_code;
}

namespace {

void AddRecordKeys(const KeySortJob& job, RunCollector& collector, std::string_view record, std::uint32_t r,
                   std::string& scratch) {
  const std::uint16_t number = StoredRecordNumber(r);
  if (job.append_record_keys) {
    scratch.clear();
    job.append_record_keys(record, r, scratch);
    const std::size_t len = static_cast<std::size_t>(job.entry_length);
    if (scratch.size() % len != 0) throw ProgramError(kErrorInternal, "key entries are not R bytes each");
    for (std::size_t at = 0; at < scratch.size(); at += len) collector.Add(number, std::string_view(scratch).substr(at, len));
    return;
  }
  for (const std::string& text : job.build_record_keys(record, r)) collector.Add(number, text);
}

void RenameOrRaise(const std::string& from, const std::string& to) {
  if (const int error = io::Rename(from, to)) io::RaiseFileError(error, "cannot rename", from);
}

// Merges the runs into the merge output, 10 at a time: while more are left,
// the output stands as run 1 again and the runs after the merged ones move
// up to run 2 on.
void MergeRunPasses(const KeySortJob& job, RunCollector& collector, const std::string& merge_output) {
  int runs = collector.runs();
  if (runs == 1) {
    RenameOrRaise(collector.RunPath(1), merge_output);
    return;
  }
  for (;;) {
    const int m = std::min(kMaxMergeWays, runs);
    std::vector<std::string> batch;
    for (int run = 1; run <= m; ++run) batch.push_back(collector.RunPath(run));
    if (job.status_line) job.status_line("Merging...");
    MergeRuns(batch, merge_output, job.entry_length);
    if (job.status_line) job.status_line("");
    if (runs <= kMaxMergeWays) return;
    RenameOrRaise(merge_output, collector.RunPath(1));
    for (int run = m + 1; run <= runs; ++run) RenameOrRaise(collector.RunPath(run), collector.RunPath(run - m + 1));
    runs -= m - 1;
    collector.set_runs(runs);
  }
}

std::uint32_t SortInto(const KeySortJob& job, RunCollector& collector, const std::string& merge_output) {
  io::File data(job.data_file, io::OpenMode::kRead);
  const std::size_t len = static_cast<std::size_t>(job.record_length);
  const std::size_t per_chunk = std::max<std::size_t>(1, kReadChunk / len);
  std::string scratch;
  std::string short_record;
  for (std::uint32_t first = 1; first <= job.record_count; first += static_cast<std::uint32_t>(per_chunk)) {
    const std::uint32_t last = std::min<std::uint64_t>(job.record_count, first + per_chunk - 1);
    const std::string chunk = data.ReadAt(static_cast<std::uint64_t>(first - 1) * len, (last - first + 1) * len);
    for (std::uint32_t r = first; r <= last; ++r) {
      const std::size_t at = static_cast<std::size_t>(r - first) * len;
      std::string_view record;
      if (at + len <= chunk.size()) {
        record = std::string_view(chunk).substr(at, len);
      } else {
        // A record beyond the end of the file reads as zero bytes.
        short_record.assign(at < chunk.size() ? std::string_view(chunk).substr(at) : std::string_view());
        short_record.resize(len, '\0');
        record = short_record;
      }
      if (job.record_counter) job.record_counter(r);
      if (IsEmptyRecord(record)) {
        job.add_free_record(r);
        continue;
      }
      AddRecordKeys(job, collector, record, r, scratch);
    }
  }
  data.Close();
  for (const SortEntry& e : job.add_key_sentinels()) collector.Add(e.number, e.text);
  collector.WriteRun();  // the last run, possibly of only the end record
  MergeRunPasses(job, collector, merge_output);
  // The sorted key file is a work file: a plain rename, no directory sync.
  io::RemoveFile(job.sorted_file);
  RenameOrRaise(merge_output, job.sorted_file);
  return collector.count();
}

}  // namespace

std::string MergeOutputName(const std::string& company_code) { return "IDXSORTD." + company_code; }

std::uint32_t ExternalKeySort(const KeySortJob& job) {
  if (job.record_length < 1 || job.entry_length < 1) throw ProgramError(kErrorInternal, "bad sort job");
  if (job.entry_length > kMaxSortEntryLength)
    throw ProgramError(kErrorBadKeyDefinition, "key entries of " + std::to_string(job.entry_length) + " bytes");
  const std::string merge_output =
      job.merge_output.empty() ? job.work_dir + MergeOutputName(job.company_code) : job.merge_output;
  Quietly([&] { io::RemoveFile(merge_output); });  // an old one; that it cannot go is no fault
  RunCollector collector(job);
  ScopeGuard remove_work([&] {
    collector.RemoveAll();
    io::RemoveFile(merge_output);
  });
  const std::uint32_t sorted = SortInto(job, collector, merge_output);
  remove_work.Dismiss();
  return sorted;
}

std::vector<SortEntry> ReadSortFile(const std::string& path, int entry_length) {
  SortFileReader reader(path, entry_length);
  std::vector<SortEntry> entries;
  while (reader.Next()) {
    entries.push_back(SortEntry{reader.number(), std::string(reader.text(), static_cast<std::size_t>(entry_length))});
  }
  return entries;
}

}  // namespace platform::index
