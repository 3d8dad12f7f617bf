/*
 * Builds an empty data directory in a fixed order: make the directory, refuse it if any known file
 * is present, fill the dictionary, create the data files from it, then write the control files.
 * Both the refusal check and the creation loops run over the same two tables, DefaultDictionary
 * and ReindexControlFiles, so an addition to either is covered by both. Problems reach the caller
 * as a message, whether they began as a status, an error code or an exception.
 */
#include "suite/make_data_directory.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"
#include "suite/default_dictionary.h"

namespace suite {
namespace {

namespace fs = std::filesystem;
using platform::index::XqidxRecord;

std::string Join(const std::string& dir, const std::string& file) {
  return (fs::path(dir) / file).string();
}

// Looks for the data file and the index file of each entry, then for the control files, and gives
// the path of the first one found or "" when there is none. An index left without its data file is
// therefore enough to refuse the directory.
std::string FirstExistingFile(const std::string& dir) {
  for (const auto& d : DefaultDictionary()) {
    std::error_code ec;
    if (fs::exists(DataFilePath(dir, d.name), ec)) return DataFilePath(dir, d.name);
    if (fs::exists(IndexFilePath(dir, d.name), ec)) return IndexFilePath(dir, d.name);
  }
  for (const auto& control : ReindexControlFiles()) {
    std::error_code ec;
    if (fs::exists(Join(dir, control.name), ec)) return Join(dir, control.name);
  }
  return "";
}

// One file created through the DataManager (op 14), its records inserted.
class DictionaryFile {
 public:
  // Create comes first, then any Inserts, then Close: they share one call block, whose file number
  // selects the record buffer.
  explicit DictionaryFile(platform::DataManager& dm, std::string name = "XQIDX") : dm_(dm) {
    call_.file_name = std::move(name);
  }
  int Create() { return Run(platform::kOpCreate); }
  int Insert(const std::string& record) {
    // The record must be in the file's buffer before the insert is run.
    dm_.RecordBuffer(call_.file_number) = record;
    return Run(platform::kOpInsert);
  }
  void Close() { Run(platform::kOpClose); }

 private:
  // Separates two kinds of failure: an error number becomes a ProgramError naming the file, while
  // a status is returned for the caller to judge.
  int Run(int op) {
    call_.op = op;
    call_.status = 0;
    dm_.Call(call_);
    if (call_.error_number != 0) throw platform::ProgramError(call_.error_number, call_.file_name);
    return call_.status;
  }
  platform::DataManager& dm_;
  platform::DataManagerCall call_;
};

// Control files are replaced whole: written to a new name, then renamed.
bool WriteControlFile(const std::string& dir, const ReindexControlFile& control) {
  const std::string path = Join(dir, control.name);
  const std::string temp = path + ".NEW";
  {
    // The inner block closes the stream before the rename. The flush forces buffered bytes out, so
    // that a failed write shows in the stream's state while the old file is still in place.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const char* name : control.files) out << name << "\n";
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

}  // namespace

// A file added to the dictionary must be entered in one of these lists as well; the tests count
// each name.
const std::vector<ReindexControlFile>& ReindexControlFiles() {
  static const std::vector<ReindexControlFile> files = {
      {"XQREIDX.CTL",
       {"JOB", "CLIENT", "EMPLOYEE", "JOBTEXT", "PBTAX", "XQJOB", "XQDEPT", "XQOFFICE", "XQPRNTRS"}},
      {"PBREIDX.CTL", {"PBMASTER", "PBCONTRL", "BILLCAT", "PBRATES", "PBOKJOBS"}},
      {"ARREIDX.CTL", {"ARCLFIN"}},
      {"THREIDX.CTL", {"THMASTER"}},
      {"PRREIDX.CTL", {"PRMAST"}},
      {"JTREIDX.CTL", {"JTCTL", "JTMASTER", "JTICK"}},
      {"JEREIDX.CTL", {"JEMASTER"}},
      // The modules whose files lie outside the suite: the module chooser
      // offers them when they are installed, and their lists are empty.
      {"MBREIDX.CTL", {}},
      {"APREIDX.CTL", {}},
      {"GLREIDX.CTL", {}},
      {"MOREIDX.CTL", {}},
      {"CBREIDX.CTL", {}},
  };
  return files;
}

std::string DataFilePath(const std::string& dir, const std::string& logical_name) {
  return Join(dir, logical_name + ".DAT");
}

std::string IndexFilePath(const std::string& dir, const std::string& logical_name) {
  return Join(dir, logical_name + ".IDX");
}

std::string MakeDataDirectory(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) return "cannot make the directory " + dir;
  // Runs before anything is written, so a refused directory keeps its contents.
  if (const std::string existing = FirstExistingFile(dir); !existing.empty())
    return "the directory already holds " + existing;

  try {
    platform::DataManager dm(platform::DataManager::Options{.data_dir = dir});
    // The dictionary first: every other file is created from its entry.
    DictionaryFile dictionary(dm);
    if (dictionary.Create() != 0) return "cannot create " + DataFilePath(dir, "XQIDX");
    for (const XqidxRecord& record : DefaultDictionaryRecords()) {
      if (const int status = dictionary.Insert(record.bytes()); status != 0)
        return "cannot enter " + record.Name() + " in the dictionary (status " + std::to_string(status) + ")";
    }
    // The dictionary is complete and closed before the first file that depends on it is created.
    dictionary.Close();
    for (const auto& d : DefaultDictionary()) {
      // The dictionary has an entry for itself; creating it again here would clash with the one
      // just filled.
      if (d.name == "XQIDX") continue;
      DictionaryFile file(dm, d.name);
      if (const int status = file.Create(); status != 0)
        return "cannot create " + DataFilePath(dir, d.name) + " (status " + std::to_string(status) + ")";
      file.Close();
    }
    for (const auto& control : ReindexControlFiles()) {
      if (!WriteControlFile(dir, control)) return "cannot write " + Join(dir, control.name);
    }
  } catch (const platform::ProgramError& e) {
    // Exceptions end here as text, so callers have only the returned string to test.
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace suite
