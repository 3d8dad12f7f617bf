// One open file of a DataManager: the pair's descriptors and caches, the
// position and current record, and the scope that releases an operation's
// locks.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datamanager/change_signal.h"
#include "platform/datamanager/file_io.h"
#include "platform/datamanager/file_lock.h"
#include "platform/datamanager/index_store.h"
#include "platform/datamanager/key_tree.h"
#include "platform/datamanager/record_cache.h"
#include "platform/index/index_format.h"
#include "platform/scope_guard.h"

namespace platform::datamanager {

// Which file a descriptor or a path stands for.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

FileId IdOfFd(int fd);
// The id of the file now at path; the given id when it cannot be told.
FileId IdOfPath(const std::string& path, const FileId& otherwise);

// A data record a write puts into the file.
struct PendingRecord {
  std::uint32_t number;
  std::string bytes;
};

// What a read found: the entry (its key text and record) or the status,
// and where the entry lies in its leaf.
struct ReadResult {
  int status = 0;
  int key_number = 0;
  std::string entry;
  std::uint16_t record = 0;
  std::string_view bytes;  // the record's, as the record cache holds them
  std::uint32_t leaf = 0;
  int index = 0;
  std::uint64_t serial = ~0ULL;
  bool stepped = false;  // found by a step within the leaf of the position (and read ahead)
};

// One open file of this DataManager.
struct OpenFile {
  int number = 0;
  std::string name;
  std::string dat_path, idx_path, jnl_path;
  Fd dat, idx, jnl;
  FileId dat_id, idx_id;
  // When the lock last proved the caches and the files' names.
  std::int64_t proved_ms = 0;
  platform::index::IndexFileSpec spec;
  // The header bytes that carry the layout (W at 5-6, 32-255), and the
  // index cache generation they were last compared under.
  std::string layout_bytes;
  std::uint64_t layout_generation = ~0ULL;
  int record_length = 0;
  int width = 0;
  IndexStore store;
  RecordCache records;
  std::uint64_t record_generation = ~0ULL;
  std::optional<KeyTree> tree;
  // Whether the running operation came in past the hold byte (this
  // DataManager does not hold the file itself).
  bool not_holder = true;
  // The index header's change state as this host's page cache shows it, and
  // the counter the caches were proved under (valid only when signal_valid).
  ChangeSignal signal;
  std::uint64_t signal_seen = 0;
  bool signal_valid = false;
  std::string buffer;

  // The position: entries follow (key text, record) on key pos_key.
  bool has_position = false;
  int pos_key = 0;
  std::string pos_text;
  std::uint16_t pos_record = 0;
  // The current record and the record as last read or written.
  std::uint32_t current = 0;
  std::string image;
  // The record the position was taken from, to carry it to another key:
  // the image, or (after a delete) a record of its own.
  bool source_is_image = false;
  std::string position_source;
  // Where the entry last taken lies in its leaf, valid while the index cache
  // has not changed since (hint_serial): the next step may stay in that leaf.
  std::uint32_t hint_leaf = 0;
  int hint_index = 0;
  std::uint64_t hint_serial = ~0ULL;

  // The journal: a writer's view of it, read under the writer byte (or left
  // by this process's own last write while the index header still shows
  // that write): whether the next record may follow the chain at
  // journal_end with journal_salt, or the chain must start again; and
  // whether the journal must be replayed first.
  bool journal_appends = false;
  bool journal_replay = false;
  std::uint64_t journal_salt = 0;
  std::uint32_t journal_end = 0;
  std::uint64_t journal_counter = 1;  // odd: nothing left by this process
  FileId jnl_id;
  // The change counter under which this process last synced the pair to
  // the disk (odd: none), and whether it wrote since it settled the journal.
  std::uint64_t durable_counter = 1;
  bool wrote = false;

  // Scratch for one operation.
  std::string scratch;
  std::string journal_bytes;
  ReadResult found;
  std::string step_text;
  std::vector<PendingRecord> pending;
};

// Releases an operation's locks (and forgets an unfinished write) on every
// way out of it.
class AccessScope {
 public:
  explicit AccessScope(OpenFile& file) : file_(file) {}
  ~AccessScope() {
    if (!held_) return;
    if (file_.store.InTransaction()) file_.store.Abort();
    file_.pending.clear();
    Quietly([&] { ReleaseAccess(file_.dat.get()); });
  }
  void MarkHeld() { held_ = true; }

 private:
  OpenFile& file_;
  bool held_ = false;
};

}  // namespace platform::datamanager
