#include "reports/report_window_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files/dos_path.h"
#include "platform/files/file_errors.h"
#include "platform/program_error.h"

namespace reports {

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

void LineMarks::Note(std::int64_t line, std::int64_t pos) {
  if (line != covered_ + 1) return;
  covered_ = line;
  if ((line - 1) % stride_ != 0) return;
  marks_.push_back({line, pos});
  if (marks_.size() <= kMaxMarks) return;
  // Keep the marks on the doubled stride; line 1 stays.
  const std::int64_t wider = stride_ * 2;
  std::erase_if(marks_, [wider](const LineMark& m) { return (m.line - 1) % wider != 0; });
  stride_ = wider;
}

LineMark LineMarks::AtOrBefore(std::int64_t line) const {
  auto after = std::upper_bound(marks_.begin(), marks_.end(), line,
                                [](std::int64_t l, const LineMark& m) { return l < m.line; });
  if (after == marks_.begin()) return {};
  return *(after - 1);
}

ReportLineFile::ReportLineFile(std::FILE* file) : file_(file), buffer_(kBufferBytes) {}

ReportLineFile::~ReportLineFile() {
  if (file_) std::fclose(file_);
}

std::unique_ptr<ReportLineFile> ReportLineFile::Open(std::string_view dos_name) {
  if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) return nullptr;
  std::FILE* file = std::fopen(platform::HostPath(dos_name).c_str(), "rb");
  if (!file) return nullptr;
  return std::make_unique<ReportLineFile>(file);
}

void ReportLineFile::Seek(std::int64_t pos, std::int64_t line) {
  line_ = line;
  failed_ = false;
  if (pos >= buffer_start_ && pos <= buffer_start_ + static_cast<std::int64_t>(held_)) {
    next_ = static_cast<std::size_t>(pos - buffer_start_);
    return;
  }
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
  if (held_ == 0 && std::ferror(file_)) failed_ = true;
  return held_ > 0;
}

bool ReportLineFile::AtEnd() { return next_ >= held_ && !Refill(); }

bool ReportLineFile::TakeLine(std::string* keep) {
  if (AtEnd()) return false;
  // Noted before the line number and position move on, while both still describe this line's
  // start.
  marks_.Note(line_, Position());
  ++line_;
  for (;;) {
    const char* from = buffer_.data() + next_;
    const std::size_t available = held_ - next_;
    const void* lf = std::memchr(from, '\n', available);
    const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : available;
    // Bytes beyond the limit are dropped, but the loop still runs to the line feed so the next
    // read starts on a new line.
    if (keep && keep->size() < kMaxLineBytes)
      keep->append(from, std::min(length, kMaxLineBytes - keep->size()));
    if (lf) {
      next_ += length + 1;
      return true;
    }
    next_ = held_;
    if (!Refill()) return true;  // a last line without its end
  }
}

bool ReportLineFile::ReadLine(std::string& line) {
  line.clear();
  return TakeLine(&line);
}

bool ReportLineFile::SkipLine() { return TakeLine(nullptr); }

std::int64_t ReportLineFile::CountLines(std::size_t keep, std::vector<std::int64_t>& last) {
  Seek(0, 1);
  // The starts of the last `keep` lines in a ring; `oldest` is the next slot
  // to overwrite once the ring is full.
  std::vector<std::int64_t> ring(std::max<std::size_t>(keep, 1));
  std::size_t oldest = 0;
  std::int64_t count = 0;
  auto line_starts = [&](std::int64_t pos) {
    ++count;
    marks_.Note(count, pos);
    ring[oldest] = pos;
    oldest = (oldest + 1) % ring.size();
  };
  bool in_line = false;  // bytes of a line without its LF yet
  while (!AtEnd()) {
    const char* base = buffer_.data();
    std::size_t at = next_;
    while (at < held_) {
      if (!in_line) {
        line_starts(buffer_start_ + static_cast<std::int64_t>(at));
        in_line = true;
      }
      const void* lf = std::memchr(base + at, '\n', held_ - at);
      if (!lf) {
        at = held_;
        break;
      }
      at = static_cast<std::size_t>(static_cast<const char*>(lf) - base) + 1;
      in_line = false;
    }
    next_ = held_;
  }
  line_ = count + 1;
  const std::size_t held = static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(keep)));
  last.clear();
  for (std::size_t i = 0; i < held; ++i) last.push_back(ring[(oldest + ring.size() - held + i) % ring.size()]);
  return count;
}

}  // namespace reports
