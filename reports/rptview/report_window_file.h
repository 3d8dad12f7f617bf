// The report file as the window reader reads it: lines by byte offset, with
// a bounded table of where every stride-th line starts, so that a move back
// in a long report starts reading close to the line it wants instead of at
// the first byte, and the memory stays the same whatever the length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

// A line start: the line's number (from 1) and the byte offset (from 0) of
// its first byte.
struct LineMark {
  std::int64_t line = 1;
  std::int64_t pos = 0;
};

// Marks at lines 1, 1 + stride, 1 + 2 x stride, ... as far as the file has
// been read from its start without a gap. When the table is full, every
// second mark goes and the stride doubles, so at most kMaxMarks are kept.
class LineMarks {
 public:
  static constexpr std::size_t kMaxMarks = 4096;
  static constexpr std::int64_t kFirstStride = 32;

  // Line `line` starts at `pos`. Lines must come in order from the last one
  // noted; any other line is ignored (it adds nothing the table can trust).
  void Note(std::int64_t line, std::int64_t pos) {
    if (line != covered_ + 1) return;
    covered_ = line;
    if (line == next_mark_) Add(line, pos);
  }
  // For a pass that counts lines without reading each: the line of the next
  // mark to note, noting it (all lines before it passed), and passing lines
  // up to `line` that hold no further mark.
  std::int64_t next_mark() const { return next_mark_; }
  void NoteMark(std::int64_t pos) {
    covered_ = next_mark_;
    Add(next_mark_, pos);
  }
  void CoverThrough(std::int64_t line) {
    if (line > covered_ && line < next_mark_) covered_ = line;
  }
  // The last mark at or before `line` (line 1 at offset 0 when none).
  LineMark AtOrBefore(std::int64_t line) const;
  std::int64_t stride() const { return stride_; }
  std::size_t size() const { return marks_.size(); }

 private:
  void Add(std::int64_t line, std::int64_t pos);

  std::int64_t stride_ = kFirstStride;
  std::int64_t covered_ = 0;    // lines 1..covered_ have been noted
  std::int64_t next_mark_ = 1;  // the line of the next mark
  std::vector<LineMark> marks_;
};

// A report file open for reading. Lines end at LF (a CR before it stays in
// the line, for the cleaning to remove); a last line without an end is still
// a line. A read error counts as the end of the file, as the viewer treats
// any failure while paging.
class ReportLineFile {
 public:
  // A line's bytes beyond this are read and dropped: a damaged or foreign
  // file cannot make one line take unbounded memory.
  static constexpr std::size_t kMaxLineBytes = 32 * 1024;

  // Takes the open file and closes it at the end.
  explicit ReportLineFile(std::FILE* file);
  ~ReportLineFile();
  ReportLineFile(const ReportLineFile&) = delete;
  ReportLineFile& operator=(const ReportLineFile&) = delete;

  // The file of that DOS name, or nothing when it cannot be opened.
  static std::unique_ptr<ReportLineFile> Open(std::string_view dos_name);

  // Byte offset (from 0) of the next byte to read, and the number of the
  // line that starts there.
  std::int64_t Position() const { return buffer_start_ + static_cast<std::int64_t>(next_); }
  std::int64_t LineNumber() const { return line_; }

  // Go to `pos`, where line number `line` starts. A failure of the file
  // call raises a ProgramError (device I/O).
  void Seek(std::int64_t pos, std::int64_t line);
  void Seek(const LineMark& mark) { Seek(mark.pos, mark.line); }
  // No byte left to read.
  bool AtEnd();

  // The next line without its LF; false at the end of the file.
  bool ReadLine(std::string& line);
  // Passes over the next line; false at the end of the file.
  bool SkipLine();

  // From the start of the file to its end: the number of lines, with the
  // start offsets of the last `keep` lines in `last` (oldest first). Notes
  // every mark on the way. Seek before reading on.
  std::int64_t CountLines(std::size_t keep, std::vector<std::int64_t>& last);

  const LineMarks& marks() const { return marks_; }

 private:
  bool Refill();
  // The stream at `pos` with the buffer empty there; a ProgramError (device
  // I/O) when the file call fails.
  void MoveStreamTo(std::int64_t pos);
  // Reads the buffer full from `pos` on.
  void FillFrom(std::int64_t pos);
  // The start offsets of the file's last `keep` lines (oldest first), read
  // backwards from its end at `size`.
  void LastLineStarts(std::int64_t size, std::size_t keep, std::vector<std::int64_t>& last);
  // Consumes bytes up to and including the next LF; `keep` receives them
  // (without the LF) up to kMaxLineBytes when it is not null.
  bool TakeLine(std::string* keep);

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t next_ = 0;         // next unread byte in buffer_
  std::size_t held_ = 0;         // bytes held in buffer_
  std::int64_t buffer_start_ = 0;  // file offset of buffer_[0]
  std::int64_t line_ = 1;
  bool failed_ = false;  // a read failed: the file reads as ended
  LineMarks marks_;
};

}  // namespace reports
