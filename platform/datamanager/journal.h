// The redo journal NAME.JNL that makes each write atomic and durable with one
// sync. A write appends one record to it: the new bytes of every index block
// and data record it changes, the two files' lengths after it, and the
// change counter of the index header before and after it. Once that record
// is synced the write is committed; only then are the data and index files
// brought up to date, in place, where every program of this host reads them
// at once. The files themselves are synced later, when the journal starts
// again from its beginning (and the index header says up to where the
// journal's records are in the files: header offsets 17-20).
//
// The file: a header (64 bytes) naming the pair it belongs to (the inode
// numbers of NAME.DAT and NAME.IDX), the boot of the host that started it,
// a random salt and the counter the chain starts from; then the chain of
// records, each carrying the same salt and files and starting from the
// counter the one before it ended at. Each record is closed by a trailer
// (salt, counter after, size) and a checksum of the whole record, so that a
// torn or stale record ends the chain. Replaying the chain in order onto the
// pair as it was when the chain started gives the state after its last
// record; replaying it onto any later state of the pair gives the same.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::datamanager {

inline constexpr std::size_t kJournalHeaderSize = 64;
inline constexpr std::size_t kJournalTrailerSize = 32;

using BootId = std::array<unsigned char, 16>;

struct JournalHeader {
  std::uint64_t salt = 0;
  BootId boot{};
  std::uint64_t data_inode = 0;
  std::uint64_t index_inode = 0;
  std::uint64_t start_counter = 0;  // the counter of the state the chain starts from
};

enum class PageKind : std::uint8_t { kIndexBlock = 'I', kDataRecord = 'D' };

// The new bytes of one index block or data record (numbers from 1).
struct JournalPage {
  PageKind kind;
  std::uint32_t number;
  std::string bytes;
};

struct JournalRecord {
  std::uint64_t salt = 0;
  std::uint64_t data_inode = 0;
  std::uint64_t index_inode = 0;
  std::uint64_t before = 0;  // the change counter of the state it was made on
  std::uint64_t after = 0;   // the change counter once it is in the files
  std::uint64_t data_length = 0;   // the files' lengths after it
  std::uint64_t index_length = 0;
  std::vector<JournalPage> pages;
};

// The end of a record, readable on its own.
struct JournalTrailer {
  std::uint64_t salt = 0;
  std::uint64_t after = 0;
  std::uint64_t size = 0;  // of the whole record
};

std::string EncodeJournalHeader(const JournalHeader& header);
// False unless the bytes are a whole, intact header.
bool DecodeJournalHeader(std::string_view bytes, JournalHeader& header);

// The size EncodeJournalRecord gives for these pages.
std::size_t JournalRecordSize(const std::vector<JournalPage>& pages);
// Appends the record's bytes to out.
void EncodeJournalRecord(const JournalRecord& record, std::string& out);
// The record at the start of `bytes`: its size, or 0 when the bytes do not
// begin with a whole, intact record. When the record's own size is known
// from its head but the bytes hold less, `needed` says how many it takes.
std::size_t DecodeJournalRecord(std::string_view bytes, JournalRecord& record, std::size_t* needed = nullptr);
// False unless the 32 bytes are a trailer.
bool DecodeJournalTrailer(std::string_view bytes, JournalTrailer& trailer);

// A journal file read whole: its header and the chain of records that
// belong to it. `header_valid` false: no usable journal (the chain is empty).
struct JournalChain {
  bool header_valid = false;
  JournalHeader header;
  std::vector<JournalRecord> records;
  off_t end = 0;  // where the chain ends
};
JournalChain ReadJournalChain(int journal_fd);

// This host's boot (from the kernel); all zero bytes when it cannot be told.
BootId CurrentBootId();

// A fresh random salt.
std::uint64_t NewJournalSalt();

}  // namespace platform::datamanager
