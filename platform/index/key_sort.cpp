#include "platform/index/key_sort.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <stdexcept>

#include "platform/index/index_format.h"
#include "platform/index/index_io.h"

namespace platform::index {

namespace {

constexpr std::size_t kIoChunk = 64 * 1024;

// Appends sort records to a file through a buffer.
class SortFileWriter {
 public:
  SortFileWriter(const std::string& path, int entry_length)
      : file_(path, HostFile::Mode::kCreateTruncate), entry_length_(entry_length) {}

  void Add(std::uint16_t number, std::string_view text) {
    std::string rec(2, '\0');
    PutU16(rec, 0, number);
    std::string body(text.substr(0, entry_length_));
    body.resize(entry_length_, ' ');
    buffer_ += rec;
    buffer_ += body;
    last_text_ = body;
    if (buffer_.size() >= kIoChunk) Flush();
  }

  // The end record repeats the last text (not significant).
  void Finish() {
    std::string rec(2, '\0');
    buffer_ += rec;
    buffer_ += last_text_.empty() ? std::string(entry_length_, ' ') : last_text_;
    Flush();
    file_.Close();
  }

 private:
  void Flush() {
    file_.WriteAt(offset_, buffer_);
    offset_ += buffer_.size();
    buffer_.clear();
  }

  HostFile file_;
  int entry_length_;
  std::uint64_t offset_ = 0;
  std::string buffer_;
  std::string last_text_;
};

// Reads sort records from a file through a buffer, up to the end record.
class SortFileReader {
 public:
  SortFileReader(const std::string& path, int entry_length)
      : file_(path, HostFile::Mode::kRead), record_size_(entry_length + 2) {}

  // False at the end record or the end of the file.
  bool Next(SortEntry& entry) {
    if (done_) return false;
    if (chunk_.size() - at_ < record_size_) {
      std::string more = file_.ReadAt(offset_, kIoChunk - kIoChunk % record_size_ + record_size_);
      offset_ += more.size();
      chunk_ = chunk_.substr(at_) + more;
      at_ = 0;
    }
    if (chunk_.size() - at_ < record_size_) {
      done_ = true;
      return false;
    }
    entry.number = GetU16(chunk_, at_);
    if (entry.number == 0) {
      done_ = true;
      return false;
    }
    entry.text = chunk_.substr(at_ + 2, record_size_ - 2);
    at_ += record_size_;
    return true;
  }

 private:
  HostFile file_;
  std::size_t record_size_;
  std::string chunk_;
  std::size_t at_ = 0;
  std::uint64_t offset_ = 0;
  bool done_ = false;
};

bool TextLess(const SortEntry& a, const SortEntry& b) { return CompareKeys(a.text, b.text) < 0; }

class RunCollector {
 public:
  explicit RunCollector(const KeySortJob& job) : job_(job) { buffer_.reserve(std::max<std::size_t>(job.run_entries, 1)); }

  void Add(std::uint16_t number, std::string text) {
    if (buffer_.size() >= std::max<std::size_t>(job_.run_entries, 1)) WriteRun();
    text.resize(job_.entry_length, ' ');
    buffer_.push_back(SortEntry{number, std::move(text)});
    ++count_;
  }

  void WriteRun() {
    std::stable_sort(buffer_.begin(), buffer_.end(), TextLess);
    const std::string path = NewRunName();
    SortFileWriter out(path, job_.entry_length);
    for (const SortEntry& e : buffer_) out.Add(e.number, e.text);
    out.Finish();
    runs_.push_back(path);
    buffer_.clear();
  }

  std::deque<std::string>& runs() { return runs_; }
  std::uint32_t count() const { return count_; }
  // A fresh run file name, remembered so that a failed sort can remove it.
  std::string NewRunName() {
    created_.push_back(job_.work_dir + RunFileName(next_run_++, job_.company_code));
    return created_.back();
  }

  void RemoveAll() noexcept {
    for (const std::string& path : created_) {
      try {
        RemoveFile(path);
      } catch (...) {
      }
    }
  }

 private:
  const KeySortJob& job_;
  std::vector<SortEntry> buffer_;
  std::deque<std::string> runs_;
  std::vector<std::string> created_;
  int next_run_ = 1;
  std::uint32_t count_ = 0;
};

// Merges the runs into `out_path`; among equal texts the earlier run wins.
// Each run file is deleted once exhausted.
void MergeRuns(const std::vector<std::string>& runs, const std::string& out_path, int entry_length) {
  std::vector<std::unique_ptr<SortFileReader>> readers;
  std::vector<SortEntry> heads(runs.size());
  std::vector<bool> live(runs.size(), false);
  for (std::size_t j = 0; j < runs.size(); ++j) {
    readers.push_back(std::make_unique<SortFileReader>(runs[j], entry_length));
    live[j] = readers[j]->Next(heads[j]);
  }
  SortFileWriter out(out_path, entry_length);
  for (;;) {
    int best = -1;
    for (std::size_t j = 0; j < runs.size(); ++j) {
      if (live[j] && (best < 0 || TextLess(heads[j], heads[best]))) best = static_cast<int>(j);
    }
    if (best < 0) break;
    out.Add(heads[best].number, heads[best].text);
    live[best] = readers[best]->Next(heads[best]);
  }
  out.Finish();
  readers.clear();
  for (const std::string& r : runs) RemoveFile(r);
}

std::string ZeroFilled(std::string record, int length) {
  record.resize(length, '\0');
  return record;
}

}  // namespace

std::string RunFileName(int run_number, const std::string& company_code) {
  char name[32];
  std::snprintf(name, sizeof name, "sort%03d.", run_number);
  return name + company_code;
}

namespace {

std::uint32_t SortInto(const KeySortJob& job, RunCollector& collector) {

  HostFile data(job.data_file, HostFile::Mode::kRead);
  const std::size_t len = static_cast<std::size_t>(job.record_length);
  const std::size_t per_chunk = std::max<std::size_t>(1, kIoChunk / len);
  for (std::uint32_t first = 1; first <= job.record_count; first += static_cast<std::uint32_t>(per_chunk)) {
    const std::uint32_t last = std::min<std::uint64_t>(job.record_count, first + per_chunk - 1);
    const std::string chunk = data.ReadAt(static_cast<std::uint64_t>(first - 1) * len, (last - first + 1) * len);
    for (std::uint32_t r = first; r <= last; ++r) {
      const std::size_t at = static_cast<std::size_t>(r - first) * len;
      const std::string record = ZeroFilled(at < chunk.size() ? chunk.substr(at, len) : std::string(), job.record_length);
      if (job.record_counter) job.record_counter(r);
      if (IsEmptyRecord(record)) {
        job.add_free_record(r);
        continue;
      }
      for (std::string& text : job.build_record_keys(record, r)) collector.Add(StoredRecordNumber(r), std::move(text));
    }
  }
  data.Close();
  for (SortEntry& e : job.add_key_sentinels()) collector.Add(e.number, std::move(e.text));
  collector.WriteRun();  // the last run, possibly of only the end record

  std::deque<std::string>& runs = collector.runs();
  while (runs.size() > 1) {
    const std::size_t m = std::min<std::size_t>(kMaxMergeWays, runs.size());
    std::vector<std::string> batch(runs.begin(), runs.begin() + m);
    runs.erase(runs.begin(), runs.begin() + m);
    const std::string out = collector.NewRunName();
    MergeRuns(batch, out, job.entry_length);
    runs.push_front(out);
  }
  RemoveFile(job.sorted_file);
  ReplaceFile(runs.front(), job.sorted_file);
  return collector.count();
}

}  // namespace

std::uint32_t ExternalKeySort(const KeySortJob& job) {
  if (job.record_length < 1 || job.entry_length < 1) throw std::invalid_argument("bad sort job");
  RunCollector collector(job);
  try {
    return SortInto(job, collector);
  } catch (...) {
    collector.RemoveAll();
    throw;
  }
}

std::vector<SortEntry> ReadSortFile(const std::string& path, int entry_length) {
  SortFileReader reader(path, entry_length);
  std::vector<SortEntry> entries;
  SortEntry e;
  while (reader.Next(e)) entries.push_back(e);
  return entries;
}

}  // namespace platform::index
