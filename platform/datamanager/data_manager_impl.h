// The DataManager's inside, shared by the files that carry out its
// operations: the Impl with every open file and hold, and the small helpers
// those files have in common.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/file_io.h"
#include "platform/datamanager/file_lock.h"
#include "platform/datamanager/index_store.h"
#include "platform/datamanager/journal.h"
#include "platform/datamanager/key_tree.h"
#include "platform/datamanager/open_file.h"
#include "platform/index/index_format.h"

namespace platform::datamanager {

// The logical name of a call: an optional length byte in front (op 19),
// blanks around, any letter case, an optional ".DAT". Only plain names of 1
// to 8 name characters are files; anything else (paths, wildcards) is not.
std::optional<std::string> LogicalName(std::string_view raw);

inline std::string_view AsView(const unsigned char* p, std::size_t n) {
  return std::string_view(reinterpret_cast<const char*>(p), n);
}

inline bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

// What an operation needs of the journal: a read, that no committed write is
// left unfinished; a write, besides, where its record goes.
enum class JournalUse { kRead, kWrite };

inline std::int64_t MonotonicMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace platform::datamanager

namespace platform {

struct DataManager::Impl {
  using AccessScope = datamanager::AccessScope;
  using EntryTarget = datamanager::EntryTarget;
  using Fd = datamanager::Fd;
  using IndexStore = datamanager::IndexStore;
  using JournalRecord = datamanager::JournalRecord;
  using JournalUse = datamanager::JournalUse;
  using LockMode = datamanager::LockMode;
  using OpenFile = datamanager::OpenFile;
  using ReadResult = datamanager::ReadResult;
  using TreePath = datamanager::TreePath;

  Options options;
  datamanager::BootId boot_id = datamanager::CurrentBootId();
  std::map<int, std::unique_ptr<OpenFile>> files;
  std::map<std::string, Fd> holds;       // op 19: name -> descriptor with the hold
  std::map<int, std::string> spare_buffers;  // for numbers not open
  std::optional<std::string> share_problem;   // of the data directory, once asked

  // The call and its file (data_manager.cpp).
  std::string PathOf(const std::string& name, const char* extension) const;
  OpenFile* Find(const DataManagerCall& call, const std::optional<std::string>& name);
  OpenFile* FindOpen(const DataManagerCall& call);
  void Dispatch(DataManagerCall& call);
  void DispatchOnFile(OpenFile& f, DataManagerCall& call);

  // The lock of each operation (operation_lock.cpp).
  bool Enter(OpenFile& f, LockMode mode, AccessScope& scope, int& status, JournalUse use = JournalUse::kRead,
             bool wait_for_hold = true);
  void ProveCaches(OpenFile& f);
  int LockWait(bool wait_for_hold) const;
  bool FollowFiles(OpenFile& f, LockMode mode, bool check_hold, int wait_ms, bool& index_replaced);
  bool AwaitReplacement(OpenFile& f);
  bool FollowReplacedFiles(OpenFile& f, LockMode mode, bool check_hold, int wait_ms, bool& index_replaced);
  void CheckSameLayout(OpenFile& f);
  static std::string LayoutBytes(const unsigned char* header);

  // Records, key texts and index entries (records_and_keys.cpp).
  std::uint32_t RecordCount(OpenFile& f);
  void SyncRecordCache(OpenFile& f);
  bool ReadRecord(OpenFile& f, std::uint32_t n);
  std::string_view IndexedRecord(OpenFile& f, std::uint32_t n);
  void ReadIndexedRecord(OpenFile& f, std::uint32_t n);
  std::string KeyText(const OpenFile& f, int key_number, std::string_view record) const;
  void SetCallerKey(const OpenFile& f, DataManagerCall& call, int key_number, const std::string& text) const;
  bool InKey(const OpenFile& f, const unsigned char* e, int key_number) const;
  void SetPositionFromImage(OpenFile& f, int key_number, std::uint32_t rec);
  void SetPositionFromRecord(OpenFile& f, int key_number, std::string_view record, std::uint32_t rec);
  std::vector<std::string> EntriesOf(const OpenFile& f, std::string_view record) const;
  std::uint16_t FindKey(OpenFile& f, const std::string& text);
  void InsertEntry(OpenFile& f, const std::string& text, std::uint32_t rec);
  void RemoveEntry(OpenFile& f, const std::string& text, std::uint32_t rec);
  bool CheckKeyNumber(const OpenFile& f, DataManagerCall& call);
  void CheckBuffer(const OpenFile& f);
  std::string LowKey(const OpenFile& f, int key_number) const;
  static EntryTarget Target(const std::string& text, std::uint16_t record);
  int WriteKeyNumber(const OpenFile& f, const DataManagerCall& call) const;

  // Opening, creating, closing (open_file.cpp).
  bool ShareRefused(int fd);
  int OpenPair(const std::string& name, bool upper_case, std::unique_ptr<OpenFile>& out);
  int CheckPair(OpenFile& file, bool upper_case, AccessScope& scope);
  static bool FreeIndexChainSound(IndexStore& store);
  std::optional<std::string> DictionaryEntry(const std::string& name, int& status);
  bool UpperCaseFlag(const std::string& name, int& status);
  int FreeFileNumber() const;
  void Report(DataManagerCall& call, OpenFile& f);
  std::uint32_t RecordCountNow(OpenFile& f);
  void Open(DataManagerCall& call);
  void Create(DataManagerCall& call);
  int WriteNewPair(const std::string& name, const platform::index::IndexFileSpec& spec);
  void Close(DataManagerCall& call);
  void Reset();

  // Reads and positions (read_ops.cpp).
  void Found(OpenFile& f, const TreePath& p, const unsigned char* e, int key_number, int not_found, ReadResult& found);
  void LocateFrom(OpenFile& f, int key_number, const std::string& text, bool exact, int not_found, ReadResult& found);
  void LocateLast(OpenFile& f, int key_number, ReadResult& found);
  const std::string* PositionOn(OpenFile& f, int key_number) const;
  void LocateStep(OpenFile& f, int key_number, bool forward, ReadResult& found);
  void Locate(OpenFile& f, DataManagerCall& call, ReadResult& found);
  void Take(OpenFile& f, DataManagerCall& call, ReadResult& found);
  void ReadAhead(OpenFile& f, bool backward);
  bool CachesCurrent(OpenFile& f);
  bool CachesStillProved(OpenFile& f);
  template <typename Op>
  bool LocateWithoutLock(OpenFile& f, Op locate);
  void Read(OpenFile& f, DataManagerCall& call);
  void GetByPosition(OpenFile& f, DataManagerCall& call);
  void GetPosition(OpenFile& f, DataManagerCall& call);
  void PositionBySearchKey(OpenFile& f, DataManagerCall& call);
  void ReturnKey(OpenFile& f, DataManagerCall& call);

  // The journal: a writer's place in it, the replay after a crash, a
  // reader's catch-up (journal_protocol.cpp).
  void Fault(const char* step) const;
  bool OpenJournal(OpenFile& f, bool create);
  void SyncPair(OpenFile& f, std::uint64_t counter);
  void InspectJournal(OpenFile& f, JournalUse use);
  void Recover(OpenFile& f);
  void SettleJournal(OpenFile& f);
  void MarkJournalSettled(OpenFile& f, int wait_ms);
  bool CatchUp(OpenFile& f, std::uint64_t target);
  bool InstallJournalRecord(OpenFile& f, const JournalRecord& record);

  // Writes and their commit (write_ops.cpp).
  bool Commit(OpenFile& f);
  void LeaveForReplay(OpenFile& f, std::uint64_t before);
  void Insert(OpenFile& f, DataManagerCall& call);
  bool StoredUnchanged(OpenFile& f, DataManagerCall& call);
  void Update(OpenFile& f, DataManagerCall& call);
  void Delete(OpenFile& f, DataManagerCall& call);

  // Op 19 and 20 holds (name_hold.cpp).
  void Hold(DataManagerCall& call);
  void Unhold(DataManagerCall& call);
  void SetHeldFlag(const std::string& name, unsigned char value);
};

}  // namespace platform
