/*
 * Reads a report line by line through one buffer, refilled from the stream when its bytes are used
 * up. After each read the stream stands at buffer_start_ + held_, so Seek can stay in memory when
 * its target is already held. ReadLine and SkipLine share TakeLine, which offers every line start
 * to the marks; CountLines fills the same table from a pass over whole buffers, then walks back
 * from the end for the last starts. The marks then give a place to seek to near an earlier line.
 */
#include "reports/rptview/report_window_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files/dos_path.h"
#include "platform/program_error.h"
#include "reports/rptview/report_window_scan.h"

namespace reports {

namespace {

// Small enough to stay in the processor's cache while it is scanned.
constexpr std::size_t kBufferBytes = 64 * 1024;

}  // namespace

void LineMarks::Add(std::int64_t line, std::int64_t pos) {
  marks_.push_back({line, pos});
  next_mark_ = line + stride_;
  if (marks_.size() <= kMaxMarks) return;
  // Keep the marks on the doubled stride; line 1 stays.
  stride_ *= 2;
  const std::int64_t wider = stride_;
  std::erase_if(marks_, [wider](const LineMark& m) { return (m.line - 1) % wider != 0; });
  next_mark_ = marks_.back().line + stride_;
}

LineMark LineMarks::AtOrBefore(std::int64_t line) const {
  // Finds the first mark past the line; the one before it is the answer.
  auto after = std::upper_bound(marks_.begin(), marks_.end(), line,
                                [](std::int64_t l, const LineMark& m) { return l < m.line; });
  if (after == marks_.begin()) return {};
  return *(after - 1);
}

// The stream may just have been written to: going back to its start also allows the change from
// writing to reading.
ReportLineFile::ReportLineFile(std::FILE* file) : file_(file), buffer_(kBufferBytes) {
  // The buffer starts at offset 0: so does the stream.
  if (file_) std::rewind(file_);
}

ReportLineFile::~ReportLineFile() {
  if (file_) std::fclose(file_);
}

std::unique_ptr<ReportLineFile> ReportLineFile::Open(std::string_view dos_name) {
  if (platform::BadFileName(dos_name)) return nullptr;
  std::FILE* file = std::fopen(platform::HostPath(dos_name).c_str(), "rb");
  if (!file) return nullptr;
  return std::make_unique<ReportLineFile>(file);
}

void ReportLineFile::Seek(std::int64_t pos, std::int64_t line) {
  line_ = line;
  failed_ = false;
  // The end of the held bytes counts as inside: the next Refill reads on from exactly there.
  if (pos >= buffer_start_ && pos <= buffer_start_ + static_cast<std::int64_t>(held_)) {
    next_ = static_cast<std::size_t>(pos - buffer_start_);
    return;
  }
  MoveStreamTo(pos);
}

void ReportLineFile::MoveStreamTo(std::int64_t pos) {
  // A stale error flag would make a later empty read at the end look like a failure.
  std::clearerr(file_);
  if (pos < 0 || std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0)
    throw platform::ProgramError(platform::kErrorDeviceIo, "report file: cannot go to byte " + std::to_string(pos));
  buffer_start_ = pos;
  next_ = held_ = 0;
}

bool ReportLineFile::Refill() {
  if (failed_) return false;
  buffer_start_ += static_cast<std::int64_t>(held_);
  next_ = 0;
  held_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  // Bytes that arrive before an error are still handed out; only an empty read sets failed_, which
  // then holds until the reader is moved.
  if (held_ == 0 && std::ferror(file_)) failed_ = true;
  return held_ > 0;
}

bool ReportLineFile::AtEnd() { return next_ >= held_ && !Refill(); }

bool ReportLineFile::TakeLine(std::string* keep) {
  if (AtEnd()) return false;
  // Noted before any byte is taken, while Position() is still the line's start.
  marks_.Note(line_, Position());
  ++line_;
  for (;;) {
    const char* from = buffer_.data() + next_;
    const std::size_t available = held_ - next_;
    const void* lf = std::memchr(from, '\n', available);
    const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : available;
    if (keep && keep->size() < kMaxLineBytes)
      keep->append(from, std::min(length, kMaxLineBytes - keep->size()));
    if (lf) {
      next_ += length + 1;
      return true;
    }
    // The line goes on past the buffer. Its piece must be kept by now, since the refill overwrites
    // it.
    next_ = held_;
    if (!Refill()) return true;  // a last line without its end
  }
}

bool ReportLineFile::ReadLine(std::string& line) {
  line.clear();
  return TakeLine(&line);
}

bool ReportLineFile::SkipLine() { return TakeLine(nullptr); }

void ReportLineFile::FillFrom(std::int64_t pos) {
  MoveStreamTo(pos);
  held_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  failed_ = held_ == 0 && std::ferror(file_);
}

void ReportLineFile::LastLineStarts(std::int64_t size, std::size_t keep, std::vector<std::int64_t>& last) {
  last.clear();
  std::int64_t end = size;
  while (last.size() < keep && end > 0) {
    const std::int64_t from = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(buffer_.size()));
    FillFrom(from);
    const auto length = static_cast<std::size_t>(end - from);
    if (held_ < length) throw platform::ProgramError(platform::kErrorDeviceIo, "report file: cannot read its end");
    // Only bytes before `end` are looked at, though more may be held. With 100000 bytes the first
    // read starts at 34464; the second starts at 0 and fills the buffer, but only its first 34464
    // bytes are new. A line feed as the file's last byte starts no line.
    for (std::size_t i = length; i-- > 0 && last.size() < keep;)
      if (buffer_[i] == '\n' && from + static_cast<std::int64_t>(i) + 1 < size)
        last.push_back(from + static_cast<std::int64_t>(i) + 1);
    end = from;
  }
  if (last.size() < keep && end == 0 && size > 0) last.push_back(0);  // the first line
  std::reverse(last.begin(), last.end());
}

std::int64_t ReportLineFile::CountLines(std::size_t keep, std::vector<std::int64_t>& last) {
  Seek(0, 1);
  if (marks_.next_mark() == 1) marks_.NoteMark(0);
  // The line of the next mark starts after line feed number next_mark - 1.
  struct Pass {
    ReportLineFile* file;
    std::int64_t buffer_start;
  } pass{this, 0};
  const LineFeedFound mark_found = [](void* context, std::size_t index) -> std::int64_t {
    auto* p = static_cast<Pass*>(context);
    p->file->marks_.NoteMark(p->buffer_start + static_cast<std::int64_t>(index) + 1);
    return p->file->marks_.next_mark() - 1;
  };
  std::int64_t feeds = 0, wanted = marks_.next_mark() - 1;
  // An empty file keeps this value and has 0 lines; one feed followed by a last "B" gives 1 + 1 =
  // 2.
  char last_byte = '\n';
  while (!AtEnd()) {
    pass.buffer_start = buffer_start_ + static_cast<std::int64_t>(next_);
    feeds = CountLineFeeds(buffer_.data() + next_, held_ - next_, feeds, wanted, mark_found, &pass);
    last_byte = buffer_[held_ - 1];
    next_ = held_;
  }
  const std::int64_t size = Position();
  const std::int64_t count = feeds + (last_byte != '\n' ? 1 : 0);  // a last line without its end
  marks_.CoverThrough(count);
  LastLineStarts(size, keep, last);
  line_ = count + 1;
  return count;
}

}  // namespace reports
