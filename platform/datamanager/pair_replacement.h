// Replacing a data file and its index together, as the index rebuild does
// when it purges a file or makes a short one whole: the new pair is built
// aside, then put in place by two renames, the data file first. A marker
// NAME.RPL beside NAME.DAT, written before the first rename and removed after
// the second, names the new files (relative to the data directory) and their
// identities, so that the instant between the renames can be told apart and
// settled by whoever comes next:
//   - NAME.DAT is not yet the new data file: the replacement never began;
//     the old pair stands and the marker goes;
//   - NAME.DAT is the new data file: the new index is renamed over NAME.IDX
//     (when it is still where the marker says), then the marker goes.
// The rebuild holds NAME (op 19, or the same hold taken directly) and the new
// data file itself through the renames, so no operation of another process
// meets a half-replaced pair while the rebuild runs; a rebuild killed between the renames is settled
// by the next open of NAME, by an open file that finds NAME.DAT replaced,
// and by the next rebuild of NAME.
#pragma once

#include <string>

#include "platform/io/host_file.h"

namespace platform::datamanager {

// NAME.RPL beside NAME.DAT.
std::string ReplacementMarkerPath(const std::string& dat_path);

// Puts new_dat over dat_path and new_idx over idx_path as above. Call
// holding NAME (op 19 or DirectHold), with no journal of NAME pending; new_dat and new_idx
// lie in the data directory or below it, on the same file system. Throws
// ProgramError (kErrorDataManagerIo) when a step fails: the pair is then the
// old one or the new one once settled, never a mix.
void ReplacePair(const std::string& dat_path, const std::string& idx_path, const std::string& new_dat,
                 const std::string& new_idx);

// The first step of ReplacePair alone (synced): the marker for replacing the
// pair by new_dat and new_idx, which must exist.
void WriteReplacementMarker(const std::string& dat_path, const std::string& new_dat, const std::string& new_idx);

// Settles a replacement that stopped part way (see above). Call with the
// file's lock, past any hold. True when the new pair now stands at the
// pair's names and the files open until now are no longer theirs.
bool SettlePairReplacement(const std::string& dat_path, const std::string& idx_path);

// For an open: when a marker is there, takes NAME.DAT's exclusive access
// (waiting for a hold as an operation does; check_hold false when this
// DataManager holds NAME itself) and settles it.
void SettleBeforeOpen(const std::string& dat_path, const std::string& idx_path, bool check_hold, int wait_ms);

// Whether NAME's journal holds a write that has not been put right (rolled
// back or made good), which must be settled before the pair is replaced:
// the DataManager's own look at the journal (journal_protocol.cpp).
bool JournalPending(const std::string& jnl_path);

// The hold of op 19 taken on a data file by its path, without opening the
// pair (and so without reading its index in): operations of DataManagers on
// that file wait for it as for op 19. The header's hold flag is not set, so
// the holder changes the pair only by renaming new files over it (as
// ReplacePair does), never in place. Released by Release or with the object.
class DirectHold {
 public:
  // False when the file cannot be opened or another holds it beyond wait_ms.
  bool Acquire(const std::string& dat_path, int wait_ms);
  void Release() { fd_.Reset(); }

 private:
  io::Fd fd_;
};

}  // namespace platform::datamanager
