// The rollback journal NAME.JNL that makes each write atomic. Before a write
// touches the data or index file, the journal receives the original bytes of
// every index block and data record about to change and both files' original
// lengths, closed by a checksum and a commit marker, and is synced. After the
// files are written and synced the journal is emptied. A non-empty journal
// whose checksum and marker hold is "hot": the write it describes may be half
// done, and the next process that takes the file's lock puts the original
// bytes back. A journal without a valid marker was never complete, so the
// files were not touched yet and it is simply emptied.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::datamanager {

enum class JournalTarget : std::uint8_t { kData = 'D', kIndex = 'I' };

struct JournalPage {
  JournalTarget target;
  off_t offset;
  std::string bytes;
};

struct JournalContent {
  off_t data_length = 0;
  off_t index_length = 0;
  std::vector<JournalPage> pages;
};

// The journal bytes for content.
std::string EncodeJournal(const JournalContent& content);
// The content of valid journal bytes; false for incomplete or damaged ones.
bool DecodeJournal(const std::string& bytes, JournalContent& content);

// Writes the journal (replacing what it held) and syncs it when `sync`.
void WriteJournal(int journal_fd, const JournalContent& content, bool sync);
// Empties the journal: the write it protected is committed.
void ClearJournal(int journal_fd, bool sync);

// Whether the journal file at path holds anything (a possible hot journal).
bool JournalMayBeHot(const std::string& path);

// Rolls back a hot journal at path onto the two files and empties it. Call
// with the file's exclusive lock. Returns true when it put bytes back.
// after_restore runs once the original bytes are back, before the journal is
// emptied.
bool RollBackJournal(const std::string& path, int data_fd, int index_fd, bool sync,
                     const std::function<void()>& after_restore = {});

}  // namespace platform::datamanager
