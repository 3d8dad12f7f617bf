// The change state of an index file, kept in its own header: a 64-bit
// change counter (offsets 24-31) and a hold flag (offset 23). Writers make
// the counter odd before their first byte goes to the files and even again,
// at a value never used before, after the write is committed; a holder (op
// 19) sets the hold flag. A reader whose cache was proved under the lock at
// an even counter may trust it while the counter stays there and nobody
// holds the file; when it moves on, the journal's records of the writes in
// between bring the cache up to date (journal.h).
//
// Readers on this host see the header through a read-only shared mapping of
// the index's first page (io/mapped_view.h): the page cache is shared, so
// the mapping shows every other process's write of those bytes as soon as
// it is made, without a lock or a system call. An index shortened under the
// mapping (truncated, or copied over in place) makes the read answer false,
// and the reader goes to the lock. Writers change the bytes with plain file
// writes (a failing write is an I/O error, never a fault on the mapping), in
// an order that keeps every intermediate state odd: a reader that catches
// the counter half rewritten never takes it for the value it proved.
// Nothing lives outside the index file, and an index replaced under its name
// brings its own counter.
//
// Not used on network file systems, whose other hosts cannot see a mapping:
// there every read takes the lock.
#pragma once

#include <cstdint>

#include "platform/io/mapped_view.h"

namespace platform::datamanager {

// The odd counter a write runs under when the file's counter is `current`
// (one left odd by a write that did not finish is passed, not reused).
constexpr std::uint64_t RunningCounter(std::uint64_t current) { return (current & 1) ? current + 2 : current + 1; }

// The counter as the index file on fd holds it (one read).
std::uint64_t ReadChangeCounter(int index_fd);
// Writer, under the exclusive lock, before the files change: makes the
// counter odd and returns the value written, RunningCounter(current).
// `current` is the counter now in the file.
std::uint64_t BeginChange(int index_fd, std::uint64_t current);
// Writer, after the commit: the next even value after `odd` (the value
// BeginChange returned), which it returns.
std::uint64_t EndChange(int index_fd, std::uint64_t odd);
// Moves the counter to a fresh even value, so that every reader proves its
// cache again (to readers of an index being replaced).
std::uint64_t AnnounceChange(int index_fd);
// Moves the counter from `current` (as the file holds it) to the odd value
// `odd` (above it), every state in between odd.
void MoveCounterToOdd(int index_fd, std::uint64_t current, std::uint64_t odd);

// A reader's view of an index file's change state.
class ChangeSignal {
 public:
  // Maps the header of the index open on fd; false (and unusable) on a
  // network file system, for a file too short to be an index, or when the
  // mapping fails.
  bool Attach(int index_fd);
  bool usable() const { return view_.mapped(); }
  // Whether the index lies on a network file system (known after Attach).
  bool network() const { return network_; }

  // The change counter and the hold flag as the index now holds them;
  // false when the index no longer holds its header.
  bool Read(std::uint64_t& counter, bool& held) const;

 private:
  io::MappedView view_;
  bool network_ = false;
};

}  // namespace platform::datamanager
