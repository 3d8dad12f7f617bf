/*
 * Turns the reindex control file that SortDataFile names into the table of key slots for a
 * rebuild. ReadReindexControlFile finds and reads the file, then hands its text to
 * ReadControlFileText with a lookup that reads XQIDX through the frame's data access. The text
 * reader sees only that lookup, so it also works without a DataManager. Each name adds the slots
 * of its keys in the order of the lines, and a bad name or key ends the reading with
 * ReindexRefused.
 */
#include "utilities/idxbuild/idxbuild_control.h"

#include <algorithm>
#include <cstring>

#include "frame/data_access.h"
#include "frame/records/dictionary_record.h"
#include "platform/datamanager/data_manager.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"
#include "platform/index/xqidx_record.h"
#include "platform/text/text.h"
#include "utilities/idxbuild/idxbuild.h"

namespace utilities::idxbuild {
namespace {

namespace ix = platform::index;

constexpr std::size_t kMaxLineName = 9;     // "*" and 8 characters
constexpr std::size_t kMaxLogicalName = 8;  // the dictionary's key

// The lines of a text file as the suite reads them: CR LF or LF ends a
// line, a last line without an end is a line too.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // Without this stop, npos + 1 would wrap to 0 below, nothing would be removed and the loop
    // would never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsNameCharacter(char c) {
  // strchr also finds the zero byte that ends its string, so a zero character has to be ruled out
  // first.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && std::strchr("$#&@!%_-~^", c));
}

// The slots of one control-file line (already upper-cased and trimmed).
void LoadDictionaryEntry(const std::string& line, const DictionaryLookup& lookup, ix::KeySlotTable& slots) {
  // The caller skips empty lines, so line[0] exists. "*ABCDEFGH" passes both length checks;
  // "ABCDEFGHI" passes this one with 9 characters and is refused by the next. A lone "*" leaves an
  // empty name and is refused as no file name.
  if (line.size() > kMaxLineName) {
    throw ReindexRefused(kErrorControlNameTooLong,
                         "The control file names " + line + ": longer than 9 characters.");
  }
  const std::string name = line[0] == '*' ? line.substr(1) : line;
  if (name.size() > kMaxLogicalName) {
    throw ReindexRefused(kErrorControlNameTooLong,
                         "The control file names " + name + ": a data file name has at most 8 characters.");
  }
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameCharacter)) {
    throw ReindexRefused(kErrorNotInDictionary, "The control file names " + line + ", which is no data file name.");
  }
  const std::optional<std::string> record = lookup(name);
  if (!record) {
    throw ReindexRefused(kErrorNotInDictionary, name + " is not in the index dictionary XQIDX.");
  }
  try {
    const ix::XqidxRecord entry(*record);
    // The slots keep the "*" that the lookup leaves out: "*JOB" is looked up as JOB and stored as
    // "*JOB.DAT". The count of slots so far tells where this file's slots begin.
    const std::vector<ix::KeySlot> file =
        ix::KeySlotsFromXqidx(entry, line + ".DAT", static_cast<int>(slots.size()));
    slots.insert(slots.end(), file.begin(), file.end());
  } catch (const platform::ProgramError& e) {
    // The error number is kept; only the text is replaced, by one that names the file.
    throw ReindexRefused(e.number(), "The keys of " + name + " in XQIDX cannot be indexed.");
  }
}

}  // namespace

ControlFileContent ReadControlFileText(std::string_view text, const DictionaryLookup& lookup) {
  ControlFileContent content;
  const std::vector<std::string> lines = Lines(text);
  std::size_t next = 0;
  // The limit is tested before each line, not for each key, so a file with several keys can still
  // start close to it; KeySlotsFromXqidx has to refuse what does not fit.
  while (next < lines.size() && content.slots.size() < static_cast<std::size_t>(ix::kMaxKeySlots)) {
    const std::string line = platform::text::UpperAscii(platform::text::Trim(lines[next++]));
    if (!line.empty()) LoadDictionaryEntry(line, lookup, content.slots);
  }
  content.too_many_lines = next < lines.size();
  return content;
}

std::string ControlFilePath(const Reindex& r) {
  const std::string& name = r.frame.chain.SortDataFile;
  if (!platform::IsSafeFileName(name)) {
    throw ReindexRefused(platform::kErrorBadFileName, "\"" + name + "\" is no reindex control file name.");
  }
  return name == kCurrentDirectoryControlFile ? name : r.frame.chain.DataPath + name;
}

void ReadReindexControlFile(Reindex& r) {
  frame::Frame& f = r.frame;
  const std::string text = platform::ReadWholeFile(ControlFilePath(r));
  const DictionaryLookup lookup = [&](const std::string& name) -> std::optional<std::string> {
    // The name is written into the record buffer as the key, and a successful read then fills that
    // same buffer.
    const frame::records::DictionaryRecord entry(r.dictionary.bound_record());
    entry.set_file_name(name);
    f.data.op = platform::kOpGetEqual;
    f.data.key_number = 0;
    if (frame::AccessFile(f, r.dictionary, frame::kDictionaryFileRule) != 0) {
      f.data.file_name = "'" + name + "'";
      return std::nullopt;
    }
    // The record is returned as a copy, because the next lookup overwrites the buffer.
    return r.dictionary.record;
  };
  ControlFileContent content = ReadControlFileText(text, lookup);
  // r is changed only after the whole text has been read, so a refusal leaves its earlier slots in
  // place.
  r.slots = std::move(content.slots);
  r.too_many_lines = content.too_many_lines;
}

}  // namespace utilities::idxbuild
