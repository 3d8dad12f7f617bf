// Sequential text files of lines ended by CR LF, as the programs write them.
// Lines are bytes (CP437); 0 and 255 pass unchanged.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/io/host_file.h"

namespace platform {

// Reads lines without their ends. CR LF and a bare LF end a line; a lone
// CR inside a line is kept; a last line without an end is still a line; a
// DOS end-of-file mark (byte 26) is kept as data.
class TextReader {
 public:
  TextReader() = default;
  // ProgramError (file_errors.h) when the file cannot be opened for reading.
  explicit TextReader(std::string_view dos_name);
  ~TextReader();
  TextReader(TextReader&& other) noexcept;
  TextReader& operator=(TextReader&& other) noexcept;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  bool IsOpen() const { return fd_.valid(); }
  // The next line into line; false at the end of the file.
  bool ReadLine(std::string& line);
  bool AtEnd();
  void Close();

 private:
  // The next piece of the file into the buffer; false at its end.
  bool Fill();

  io::Fd fd_;
  std::string path_;
  std::string buffer_;
  std::size_t at_ = 0;
};

// Writes a text file. kAtomicReplace writes to a temporary file in the same
// directory and, at Commit, syncs it and renames it over the target, so a
// reader (or a crash) sees the old file or the new one, never half of it; a
// writer destroyed without Commit removes its temporary file and leaves the
// target as it was. kTruncate and kAppend write the target directly.
class TextWriter {
 public:
  enum class Mode { kTruncate, kAppend, kAtomicReplace };

  TextWriter() = default;
  // ProgramError (file_errors.h) when the file cannot be created.
  TextWriter(std::string_view dos_name, Mode mode);
  ~TextWriter();
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  bool IsOpen() const { return fd_.valid(); }
  // The line followed by CR LF.
  void WriteLine(std::string_view line);
  // Bytes as they stand (no line end added).
  void Write(std::string_view bytes);
  // Flush and sync; for kAtomicReplace rename over the target. Closes.
  void Commit();
  // Commit for the direct modes; for kAtomicReplace the same as Commit.
  void Close() { Commit(); }

 private:
  void Flush();
  void Discard() noexcept;

  io::Fd fd_;
  Mode mode_ = Mode::kTruncate;
  std::string target_;  // host path
  std::string temp_;    // host path of the temporary file (kAtomicReplace)
  std::string pending_;  // bytes not yet written
};

// Whole-file helpers on the same rules.
// The whole file as bytes (ProgramError when it cannot be read).
std::string ReadWholeFile(std::string_view dos_name);
// Replace the file's content atomically with bytes (temp, sync, rename).
void ReplaceFileAtomically(std::string_view dos_name, std::string_view bytes);

}  // namespace platform
