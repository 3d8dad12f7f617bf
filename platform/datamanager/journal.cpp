/*
 * Turns journal headers and records into bytes and back, and reads a journal file into the chain
 * of records that still belongs together. Encoding appends fields in a fixed order and closes with
 * a checksum over what came before; decoding checks magic, size and checksum before it fills in
 * any field. ReadJournalChain decodes the header, then record after record, each from the offset
 * where the last one ended, until one does not fit. The functions share no state, and a failed
 * decode is reported by the return value.
 */
#include "platform/datamanager/journal.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/datamanager/file_io.h"
#include "platform/datamanager/index_store.h"

namespace platform::datamanager {
namespace {

constexpr char kHeaderMagic[8] = {'D', 'M', 'J', 'N', 'L', '0', '0', '2'};
constexpr char kRecordMagic[8] = {'D', 'M', 'J', 'R', 'E', 'C', '0', '1'};
// Magic 8, seven 64-bit fields 56, page count and record size 4 each: 72. The decoder's fixed
// offsets (count at 64, size at 68) depend on this order.
constexpr std::size_t kRecordHead = 72;
// Kind 1 byte, number 4, length 4.
constexpr std::size_t kPageHead = 9;
// A journal longer than this is not read beyond it (the DataManager's own
// stay far below: they start again at a few MiB at most).
constexpr off_t kMostRead = off_t{256} << 20;

// A 64-bit hash of the bytes, eight at a time: it tells a torn or stale
// record from a whole one, it guards against no adversary.
std::uint64_t Checksum(std::string_view bytes) {
  // The length goes into the seed, so inputs of different lengths start from different states.
  std::uint64_t h = 0x243F6A8885A308D3ULL ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
  }
  // The last 0 to 7 bytes, one at a time; the 56 bytes of a journal header leave none.
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ULL;
  h ^= h >> 32;
  return h * 0xD6E8FEB86659FD93ULL;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EncodeJournalHeader(const JournalHeader& header) {
  std::string out(kHeaderMagic, sizeof kHeaderMagic);
  AppendU64(out, header.salt);
  out.append(reinterpret_cast<const char*>(header.boot.data()), header.boot.size());
  AppendU64(out, header.data_inode);
  AppendU64(out, header.index_inode);
  AppendU64(out, header.start_counter);
  AppendU64(out, Checksum(out));
  return out;
}

bool DecodeJournalHeader(std::string_view in, JournalHeader& header) {
  if (in.size() < kJournalHeaderSize || std::memcmp(in.data(), kHeaderMagic, 8) != 0) return false;
  // Checked before any assignment, so a refused header leaves the caller's struct as it was.
  if (GetU64(in, 56) != Checksum(in.substr(0, 56))) return false;
  header.salt = GetU64(in, 8);
  std::memcpy(header.boot.data(), in.data() + 16, header.boot.size());
  header.data_inode = GetU64(in, 32);
  header.index_inode = GetU64(in, 40);
  header.start_counter = GetU64(in, 48);
  return true;
}

// A record without pages takes 72 + 32 = 104 bytes, the least size the decoders accept.
std::size_t JournalRecordSize(const std::vector<JournalPage>& pages) {
  std::size_t size = kRecordHead + kJournalTrailerSize;
  for (const JournalPage& page : pages) size += kPageHead + page.bytes.size();
  return size;
}

// Head: magic, salt, data and index inodes, counters before and after, the
// lengths after, page count, record size; then per page its kind, number,
// length and bytes; then the trailer: salt, counter after, record size and
// the checksum of all before it.
void EncodeJournalRecord(const JournalRecord& record, std::string& out) {
  const std::size_t start = out.size();
  const std::size_t size = JournalRecordSize(record.pages);
  out.reserve(start + size);
  out.append(kRecordMagic, sizeof kRecordMagic);
  AppendU64(out, record.salt);
  AppendU64(out, record.data_inode);
  AppendU64(out, record.index_inode);
  AppendU64(out, record.before);
  AppendU64(out, record.after);
  AppendU64(out, record.data_length);
  AppendU64(out, record.index_length);
  AppendU32(out, static_cast<std::uint32_t>(record.pages.size()));
  AppendU32(out, static_cast<std::uint32_t>(size));
  for (const JournalPage& page : record.pages) {
    out.push_back(static_cast<char>(page.kind));
    AppendU32(out, page.number);
    AppendU32(out, static_cast<std::uint32_t>(page.bytes.size()));
    out += page.bytes;
  }
  AppendU64(out, record.salt);
  AppendU64(out, record.after);
  AppendU64(out, size);
  // The buffer may already hold other bytes, so the checksum begins at this record's start. It
  // also covers the first 24 trailer bytes.
  AppendU64(out, Checksum(std::string_view(out).substr(start)));
}

std::size_t DecodeJournalRecord(std::string_view in, JournalRecord& record, std::size_t* needed) {
  if (needed) *needed = 0;
  if (in.size() < kRecordHead || std::memcmp(in.data(), kRecordMagic, 8) != 0) return 0;
  const std::size_t size = GetU32(in, 68);
  // The size is not yet proved by the checksum here; this bound keeps the subtractions below from
  // wrapping around.
  if (size < kRecordHead + kJournalTrailerSize) return 0;
  // Not necessarily a torn record: the caller may have read too little, and ReadRecordAt uses this
  // size to read again.
  if (in.size() < size) {
    if (needed) *needed = size;
    return 0;
  }
  const std::string_view bytes = in.substr(0, size);
  if (GetU64(bytes, size - 8) != Checksum(bytes.substr(0, size - 8))) return 0;
  record.salt = GetU64(bytes, 8);
  record.data_inode = GetU64(bytes, 16);
  record.index_inode = GetU64(bytes, 24);
  record.before = GetU64(bytes, 32);
  record.after = GetU64(bytes, 40);
  record.data_length = GetU64(bytes, 48);
  record.index_length = GetU64(bytes, 56);
  const std::uint32_t count = GetU32(bytes, 64);
  record.pages.clear();
  std::size_t at = kRecordHead;
  const std::size_t body_end = size - kJournalTrailerSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + kPageHead > body_end) return 0;
    JournalPage page;
    page.kind = static_cast<PageKind>(bytes[at]);
    if (page.kind != PageKind::kIndexBlock && page.kind != PageKind::kDataRecord) return 0;
    page.number = GetU32(bytes, at + 1);
    const std::size_t length = GetU32(bytes, at + 5);
    at += kPageHead;
    // The check above keeps the offset at or below the body's end, so this subtraction cannot
    // wrap; adding the length to the offset instead could pass the end.
    if (length > body_end - at || page.number == 0) return 0;
    page.bytes.assign(bytes.data() + at, length);
    at += length;
    record.pages.push_back(std::move(page));
  }
  // The pages must fill the body exactly, and the trailer must repeat what the head says.
  if (at != body_end || GetU64(bytes, body_end) != record.salt || GetU64(bytes, body_end + 8) != record.after ||
      GetU64(bytes, body_end + 16) != size)
    return 0;
  return size;
}

// Checks no checksum, only the least size, so the caller must compare salt, counter and size with
// what it expects, as InspectJournal does.
bool DecodeJournalTrailer(std::string_view in, JournalTrailer& trailer) {
  if (in.size() < kJournalTrailerSize) return false;
  trailer.salt = GetU64(in, 0);
  trailer.after = GetU64(in, 8);
  trailer.size = GetU64(in, 16);
  return trailer.size >= kRecordHead + kJournalTrailerSize;
}

JournalChain ReadJournalChain(int journal_fd) {
  JournalChain chain;
  const off_t length = std::min(FileSize(journal_fd), kMostRead);
  if (length < static_cast<off_t>(kJournalHeaderSize)) return chain;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  // Cut to what was really read, so that the zero filling is never decoded.
  bytes.resize(ReadAt(journal_fd, bytes.data(), bytes.size(), 0));
  if (!DecodeJournalHeader(bytes, chain.header)) return chain;
  chain.header_valid = true;
  std::size_t at = kJournalHeaderSize;
  std::uint64_t counter = chain.header.start_counter;
  for (;;) {
    JournalRecord record;
    const std::size_t size = DecodeJournalRecord(std::string_view(bytes).substr(at), record);
    // With a start counter of 4, records 4 to 6 and 6 to 8 are taken; a whole record left behind
    // them that starts from 4 ends the chain, since 8 is expected.
    if (size == 0 || record.salt != chain.header.salt || record.data_inode != chain.header.data_inode ||
        record.index_inode != chain.header.index_inode || record.before != counter || record.after <= counter)
      break;
    counter = record.after;
    at += size;
    chain.records.push_back(std::move(record));
  }
  // A valid header with no fitting record gives 64, just behind the header.
  chain.end = static_cast<off_t>(at);
  return chain;
}

BootId CurrentBootId() {
  BootId id{};
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string text;
  std::getline(in, text);
  std::size_t n = 0;
  // Holds the first digit of a pair, or -1 between pairs: '3' then 'f' gives 3 * 16 + 15 = 63.
  // Dashes are skipped without breaking a pair.
  int high = -1;
  for (char c : text) {
    const int v = HexValue(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else if (n < id.size()) {
      id[n++] = static_cast<unsigned char>(high * 16 + v);
      high = -1;
    }
  }
  if (n != id.size()) id = BootId{};
  return id;
}

std::uint64_t NewJournalSalt() {
  std::uint64_t salt = 0;
  // Without blocking, the call can fail while the kernel's random pool is not ready; time and
  // process id then stand in.
  if (::getrandom(&salt, sizeof salt, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof salt)) {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    salt = (static_cast<std::uint64_t>(ts.tv_sec) << 32) ^ static_cast<std::uint64_t>(ts.tv_nsec) ^
           (static_cast<std::uint64_t>(::getpid()) << 16);
  }
  return salt | 1;  // never 0
}

}  // namespace platform::datamanager
