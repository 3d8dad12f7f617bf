/*
 * Builds data directories for tests and moves records in and out of their files. Each function
 * opens its own DataManager on the directory and drives it through a FileSession, which keeps one
 * call block for one file from create or open to close. Nothing stays open between functions, so a
 * test makes its files first, then inserts, then reads back. Failures reach the test as
 * exceptions.
 */
#include "testing/data_files.h"

#include <algorithm>
#include <stdexcept>

#include "platform/datamanager/data_manager.h"
#include "platform/index/xqidx_record.h"
#include "suite/default_dictionary.h"
#include "suite/make_data_directory.h"

namespace suite_testing {

namespace {

// A DataManager of its own, without syncing: test data need not survive a
// crash.
platform::DataManager::Options TestOptions(const std::string& dir) {
  return platform::DataManager::Options{.data_dir = dir, .sync = false};
}

// One DataManager call sequence on one file; an error number is a failed test.
class FileSession {
 public:
  FileSession(platform::DataManager& dm, const std::string& name) : dm_(dm) { call_.file_name = name; }
  // Separates two kinds of failure. An error number throws here, while a non-zero status is
  // returned for the caller to judge: ReadRecords takes it as the end of the file, and the create,
  // open and insert steps turn it into an exception.
  int Run(int op) {
    call_.op = op;
    call_.status = 0;
    dm_.Call(call_);
    if (call_.error_number != 0)
      throw std::runtime_error("DataManager error " + std::to_string(call_.error_number) + " on " +
                               call_.file_name);
    return call_.status;
  }
  // The session never sets file_number itself but uses what the calls left in call_, so ask for
  // the buffer only after a create or open. An insert takes its record from here, and a read
  // leaves its record here.
  std::string& buffer() { return dm_.RecordBuffer(call_.file_number); }

 private:
  platform::DataManager& dm_;
  platform::DataManagerCall call_;
};

const platform::index::XqidxDescription& EntryOf(const std::string& name) {
  const platform::index::XqidxDescription* entry = suite::FindDictionaryEntry(name);
  if (!entry) throw std::runtime_error("no dictionary entry for " + name);
  return *entry;
}

}  // namespace

void MakeDataDirectory(const std::string& dir) {
  if (const std::string error = suite::MakeDataDirectory(dir); !error.empty()) throw std::runtime_error(error);
}

void MakeDataFiles(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<std::string> entries = names;
  // The dictionary needs an entry for itself too; a caller who already named XQIDX does not get it
  // entered twice.
  if (std::find(entries.begin(), entries.end(), "XQIDX") == entries.end()) entries.push_back("XQIDX");
  platform::DataManager dm(TestOptions(dir));
  FileSession dictionary(dm, "XQIDX");
  if (dictionary.Run(platform::kOpCreate) != 0) throw std::runtime_error("cannot create XQIDX");
  for (const auto& name : entries) {
    dictionary.buffer() = platform::index::MakeXqidxRecord(EntryOf(name)).bytes();
    if (dictionary.Run(platform::kOpInsert) != 0) throw std::runtime_error("cannot enter " + name);
  }
  dictionary.Run(platform::kOpClose);
  for (const auto& name : entries) {
    // Already created above, before its entries could be inserted.
    if (name == "XQIDX") continue;
    FileSession file(dm, name);
    if (file.Run(platform::kOpCreate) != 0) throw std::runtime_error("cannot create " + name);
    file.Run(platform::kOpClose);
  }
}

void InsertRecords(const std::string& dir, const std::string& name, const std::vector<std::string>& records) {
  platform::DataManager dm(TestOptions(dir));
  FileSession file(dm, name);
  if (file.Run(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  for (const auto& r : records) {
    file.buffer() = r;
    if (file.Run(platform::kOpInsert) != 0) throw std::runtime_error("cannot insert into " + name);
  }
  file.Run(platform::kOpClose);
}

std::vector<std::string> ReadRecords(const std::string& dir, const std::string& name) {
  platform::DataManager dm(TestOptions(dir));
  FileSession file(dm, name);
  std::vector<std::string> out;
  if (file.Run(platform::kOpOpen) != 0) throw std::runtime_error("cannot open " + name);
  // The first pass asks for the first record and later ones for the next. A file without records
  // ends the loop at once and gives an empty vector.
  for (int op = platform::kOpFirst; file.Run(op) == 0; op = platform::kOpNext) out.push_back(file.buffer());
  file.Run(platform::kOpClose);
  return out;
}

std::string Record(int length, const std::map<int, std::string>& texts) {
  std::string r(static_cast<std::size_t>(length), ' ');
  // Position 1 is index 0, so Record(6, {{3, "AB"}}) gives two blanks, AB and two blanks. The
  // texts must fit within the length for the record to keep it.
  for (const auto& [position, text] : texts) r.replace(static_cast<std::size_t>(position - 1), text.size(), text);
  return r;
}

}  // namespace suite_testing
