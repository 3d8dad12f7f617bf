/*
 * Keeps an ordered tree of fixed-width keys and 16-bit record numbers in the numbered blocks of an
 * IndexStore, with every entry at leaf level and upper blocks holding each child's last key.
 * Lookups and changes start in Seek, which records the block and index chosen at each level; the
 * step methods walk that path, and the changing methods hand the edited leaf to Store. Store works
 * from the leaf towards the root, splitting, shifting or merging blocks and correcting upper keys.
 * Entries are edited in local buffers and then written whole, and the root number lives in the
 * store's header.
 */
#include "platform/datamanager/key_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "platform/program_error.h"

namespace platform::datamanager {
namespace {

// The kind is a block's first byte. Both kinds share one layout, but in an upper entry the two
// bytes after the key name a child block instead of a record.
constexpr unsigned char kLeaf = 'D';
constexpr unsigned char kUpper = 'I';
// Room for a block's entries and one more, or two blocks' entries.
constexpr int kScratch = 2 * kBlockSize;

[[noreturn]] void Corrupt(const char* what) { throw ProgramError(kErrorIndexCorrupt, what); }

// memcmp of two key texts, eight bytes at a time (most keys part in their
// first eight): the searches make several of these a level.
int CompareKeyText(const unsigned char* a, const unsigned char* b, int width) {
  int i = 0;
  for (; i + 8 <= width; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) {
      // Swapping makes the first key byte the most significant, so integer order equals byte
      // order. Without it, 01 00 00... would load as 1 and 00 01 00... as 256, and the first would
      // wrongly sort lower.
      if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
      }
      return x < y ? -1 : 1;
    }
  }
  // A width that is no multiple of eight leaves a tail of up to seven bytes; width 10 compares its
  // last two here.
  for (; i < width; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

// An entry is the key plus two bytes, and a block has 253 bytes for them. Width 10 gives 12-byte
// entries, 21 a block and a minimum fill of 10; width 100 gives 2 a block and a minimum of 1.
KeyTree::KeyTree(IndexStore& store, int key_width)
    : store_(store),
      width_(key_width),
      entry_(key_width + 2),
      per_block_(253 / (key_width + 2)),
      min_fill_(std::max(1, per_block_ / 2)) {}

// Rejects a block whose kind or used length cannot be right before its entries are indexed. A
// length of zero passes, so callers that need an entry test the count themselves.
const unsigned char* KeyTree::Node(std::uint32_t number) {
  const unsigned char* b = store_.Read(number);
  if (b[0] != kLeaf && b[0] != kUpper) Corrupt("block is neither leaf nor upper");
  const int used = LoadU16(b + 1);
  if (used % entry_ != 0 || used / entry_ > per_block_) Corrupt("block size");
  return b;
}

// The record number breaks ties between equal keys, so duplicates of a key have a fixed order and
// one exact entry can be found among them.
int KeyTree::CompareEntry(const unsigned char* entry, const EntryTarget& target) const {
  const int c = CompareKeyText(entry, target.key, width_);
  if (c != 0) return c;
  const std::uint16_t r = EntryRecord(entry);
  return r < target.record ? -1 : (r > target.record ? 1 : 0);
}

std::uint32_t KeyTree::Root() { return LoadU16(store_.Header() + kHeaderRoot); }

// The header holds the root number twice and both copies must change together; Root reads only the
// first.
void KeyTree::SetRoot(std::uint32_t number) {
  unsigned char* h = store_.MutableHeader();
  StoreU16(h + kHeaderRoot, static_cast<std::uint16_t>(number));
  StoreU16(h + kHeaderRootAgain, static_cast<std::uint16_t>(number));
}

// Upper entries carry no record number, so the last one in a subtree is found by following the
// last entry of each block down to a leaf. The depth limit ends the walk if damaged blocks form a
// loop.
std::uint16_t KeyTree::LastRecordBelow(std::uint32_t number) {
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    const unsigned char* b = Node(number);
    const int c = Count(b);
    if (c == 0) Corrupt("empty block");
    const unsigned char* e = Entry(b, c - 1);
    if (b[0] == kLeaf) return EntryRecord(e);
    number = EntryRecord(e);
  }
  Corrupt("tree too deep");
}

// Finds the first entry not below the target or, when strict, the first one above it. The path
// runs from the root at level 0 to the leaf, and its leaf index may be one past the last entry
// when nothing in that leaf qualifies.
TreePath KeyTree::Seek(const EntryTarget& target, bool strict) {
  TreePath p;
  std::uint32_t n = Root();
  for (int d = 0;; ++d) {
    if (d >= kMaxTreeDepth) Corrupt("tree too deep");
    const unsigned char* b = Node(n);
    const int c = Count(b);
    if (b[0] == kLeaf) {
      int lo = 0, hi = c;
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int r = CompareEntry(Entry(b, mid), target);
        // Entries before lo fail the test and those from hi on pass it. With records 3, 5 and 8
        // under one key and target record 5, the result is index 1, or 2 when strict.
        if (strict ? r > 0 : r >= 0) hi = mid; else lo = mid + 1;
      }
      p.block[d] = n;
      p.index[d] = lo;
      p.depth = d + 1;
      return p;
    }
    if (c == 0) Corrupt("empty upper block");
    int lo = 0, hi = c;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      // Compares keys only, giving the first child whose last key is not below the target's. A
      // non-strict search for record 0 needs no more, since no record number is lower.
      if (CompareKeyText(Entry(b, mid), target.key, width_) >= 0) hi = mid; else lo = mid + 1;
    }
    int j = lo;
    // Equal keys may run across blocks: the block's last record number
    // decides whether the target lies in it.
    if (strict || target.record != 0) {
      // Passes over children that end in the same key but too low a record. If two such children
      // end in records 4 and 9, target record 6 skips the first and stops at the second; if none
      // fits, j rests on the next greater key.
      while (j < c && CompareKeyText(Entry(b, j), target.key, width_) == 0) {
        const std::uint16_t last = LastRecordBelow(EntryRecord(Entry(b, j)));
        // LastRecordBelow has read other blocks from the store, so this block is fetched again
        // before its entries are used.
        b = Node(n);
        if (strict ? last > target.record : last >= target.record) break;
        ++j;
      }
    }
    // A target beyond every key goes to the last child, so that an insert appends there; Store
    // then raises the upper keys.
    if (j == c) j = c - 1;
    p.block[d] = n;
    p.index[d] = j;
    n = EntryRecord(Entry(b, j));
  }
}

// Null means the path stands past the last entry of its leaf, which Seek can produce; the next
// entry, if there is one, is then in a later leaf.
const unsigned char* KeyTree::EntryAt(const TreePath& path) {
  const unsigned char* b = Node(path.block[path.depth - 1]);
  const int i = path.index[path.depth - 1];
  return i < Count(b) ? Entry(b, i) : nullptr;
}

// Steps from a remembered leaf position without a path. Null covers both a position that no longer
// holds the given entry and one that is last in its leaf, so it does not by itself mean the end of
// the index.
const unsigned char* KeyTree::NextInLeaf(std::uint32_t leaf, int index, const EntryTarget& at, int ahead,
                                          std::uint16_t* ahead_record) {
  if (leaf < 2 || leaf > store_.BlockCount() || index < 0) return nullptr;
  // Read directly and checked by hand because Node would throw, while a remembered block that is
  // no longer a leaf is an ordinary outcome here.
  const unsigned char* b = store_.Read(leaf);
  const int used = LoadU16(b + 1);
  if (b[0] != kLeaf || used % entry_ != 0 || used / entry_ > per_block_) return nullptr;
  const int count = used / entry_;
  if (index + 1 >= count || CompareEntry(Entry(b, index), at) != 0) return nullptr;
  // Counted from the entry returned: with index 4 and ahead 2 the result is entry 5, and the
  // record reported is that of entry 7. It is 0 when that lies beyond this leaf.
  if (ahead_record) *ahead_record = index + 1 + ahead < count ? EntryRecord(Entry(b, index + 1 + ahead)) : 0;
  return Entry(b, index + 1);
}

// Uses the block only if Cached supplies it, and otherwise yields 0 records. The caller's array
// needs room for count numbers.
int KeyTree::RecordsInLeaf(std::uint32_t leaf, int from, int count, std::uint16_t* records) {
  const unsigned char* b = store_.Cached(leaf);
  if (b == nullptr || b[0] != kLeaf || from < 0) return 0;
  const int used = LoadU16(b + 1);
  if (used % entry_ != 0 || used / entry_ > per_block_) return 0;
  // With 10 entries, from 8 and count 5 give 2 records; from 12 gives a negative difference, which
  // becomes 0.
  const int n = std::max(0, std::min(count, used / entry_ - from));
  for (int i = 0; i < n; ++i) records[i] = EntryRecord(Entry(b, from + i));
  return n;
}

// On false the path is left as it was. A path standing past the end of its leaf also works, moving
// to the first entry of the next leaf.
bool KeyTree::StepNext(TreePath& path) {
  const int leaf = path.depth - 1;
  if (path.index[leaf] + 1 < Count(Node(path.block[leaf]))) {
    ++path.index[leaf];
    return true;
  }
  // Climbs to the nearest level that has an entry to the right; the levels below it are then
  // refilled along first entries.
  int l = leaf - 1;
  while (l >= 0 && path.index[l] + 1 >= Count(Node(path.block[l]))) --l;
  if (l < 0) return false;
  // The new path is built in a copy, so the caller's path stays intact if a damaged block makes
  // the descent throw.
  TreePath next = path;
  ++next.index[l];
  for (int k = l + 1; k <= leaf; ++k) {
    next.block[k] = EntryRecord(Entry(Node(next.block[k - 1]), next.index[k - 1]));
    const unsigned char* b = Node(next.block[k]);
    // Leaves must all lie at the depth the path already has, because the path's length is not
    // changed here.
    if ((b[0] == kLeaf) != (k == leaf) || Count(b) == 0) Corrupt("uneven tree");
    next.index[k] = 0;
  }
  path = next;
  return true;
}

// Mirror of StepNext, descending along last entries. From a position one past the end of a leaf it
// lands on that leaf's last entry.
bool KeyTree::StepPrevious(TreePath& path) {
  const int leaf = path.depth - 1;
  if (path.index[leaf] > 0) {
    --path.index[leaf];
    return true;
  }
  int l = leaf - 1;
  while (l >= 0 && path.index[l] == 0) --l;
  if (l < 0) return false;
  TreePath prev = path;
  --prev.index[l];
  for (int k = l + 1; k <= leaf; ++k) {
    prev.block[k] = EntryRecord(Entry(Node(prev.block[k - 1]), prev.index[k - 1]));
    const unsigned char* b = Node(prev.block[k]);
    const int c = Count(b);
    if ((b[0] == kLeaf) != (k == leaf) || c == 0) Corrupt("uneven tree");
    prev.index[k] = c - 1;
  }
  path = prev;
  return true;
}

// The block is cleared before the copy, so entries must not point into the block being written;
// callers pass local buffers.
void KeyTree::WriteNode(std::uint32_t number, unsigned char kind, const unsigned char* entries, int count) {
  unsigned char* w = store_.Write(number);
  std::memset(w, 0, kBlockSize);
  w[0] = kind;
  StoreU16(w + 1, static_cast<std::uint16_t>(count * entry_));
  if (count > 0) std::memcpy(w + 3, entries, static_cast<std::size_t>(count) * entry_);
}

void KeyTree::Insert(const EntryTarget& entry) {
  TreePath p = Seek(entry, false);
  const int leaf = p.depth - 1;
  const unsigned char* b = Node(p.block[leaf]);
  const int c = Count(b);
  const int i = p.index[leaf];
  // Only the same key with the same record number is refused; another record under an equal key is
  // a normal duplicate.
  if (i < c && CompareEntry(Entry(b, i), entry) == 0) Corrupt("entry already in the index");
  unsigned char tmp[kScratch];
  std::memcpy(tmp, Entry(b, 0), static_cast<std::size_t>(i) * entry_);
  std::memcpy(tmp + i * entry_, entry.key, width_);
  StoreU16(tmp + i * entry_ + width_, entry.record);
  std::memcpy(tmp + (i + 1) * entry_, Entry(b, i), static_cast<std::size_t>(c - i) * entry_);
  // The list may now be one entry over a block's capacity, which the scratch buffer can hold and
  // Store resolves.
  Store(p, leaf, kLeaf, tmp, c + 1);
}

void KeyTree::Remove(const EntryTarget& entry) {
  TreePath p = Seek(entry, false);
  const int leaf = p.depth - 1;
  const unsigned char* b = Node(p.block[leaf]);
  const int c = Count(b);
  const int i = p.index[leaf];
  // Seek stops at the first entry not below the wanted one, so anything but an exact match here
  // means it is absent.
  if (i >= c || CompareEntry(Entry(b, i), entry) != 0) Corrupt("entry missing from the index");
  unsigned char tmp[kScratch];
  std::memcpy(tmp, Entry(b, 0), static_cast<std::size_t>(i) * entry_);
  std::memcpy(tmp + i * entry_, Entry(b, i + 1), static_cast<std::size_t>(c - i - 1) * entry_);
  Store(p, leaf, kLeaf, tmp, c - 1);
}

// Replaces the entries of the path's block at this level and calls itself one level up when the
// parent must change. The path's upper levels must still match the tree as Seek found it, since
// they tell which parent entry to edit.
void KeyTree::Store(TreePath& path, int level, unsigned char kind, const unsigned char* entries, int count) {
  const std::uint32_t n = path.block[level];
  if (count > per_block_) {
    // With two entries a block a split of three leaves one half full, and
    // a run of inserts into it would split it again and again, each time up
    // to the root: a neighbour with room takes the extra entry instead.
    const bool split_leaves_a_full_half = count - count / 2 >= per_block_;
    // At 2 entries a block, 3 split into 1 and 2, and the 2 fill their block, so a shift is tried
    // first. At 3 a block, 4 split into 2 and 2 and no shift is needed. The root has no neighbour.
    if (split_leaves_a_full_half && level > 0 && ShiftToNeighbour(path, level, kind, entries, count)) return;
    // Splitting the root lengthens every path by one level, and Seek would reject a tree deeper
    // than the limit as corrupt.
    if (level == 0 && path.depth + 1 > kMaxTreeDepth) throw ProgramError(kErrorIndexFull, "index tree too deep");
    // Split: the left half moves to a new block, the right half stays, so
    // the upper entry naming this block keeps its key.
    const int left = count / 2;
    // With 22 entries, the first 11 go to the new block and the last 11 stay.
    const std::uint32_t fresh = store_.Allocate();
    WriteNode(fresh, kind, entries, left);
    WriteNode(n, kind, entries + left * entry_, count - left);
    const unsigned char* left_last = entries + (left - 1) * entry_;
    const unsigned char* right_last = entries + (count - 1) * entry_;
    if (level == 0) {
      // The root split adds a level: the new root gets one entry for each half, in key order.
      const std::uint32_t root = store_.Allocate();
      unsigned char two[kScratch];
      std::memcpy(two, left_last, width_);
      StoreU16(two + width_, static_cast<std::uint16_t>(fresh));
      std::memcpy(two + entry_, right_last, width_);
      StoreU16(two + entry_ + width_, static_cast<std::uint16_t>(n));
      WriteNode(root, kUpper, two, 2);
      SetRoot(root);
      return;
    }
    const unsigned char* parent = Node(path.block[level - 1]);
    const int pc = Count(parent);
    const int pi = path.index[level - 1];
    unsigned char tmp[kScratch];
    std::memcpy(tmp, Entry(parent, 0), static_cast<std::size_t>(pi) * entry_);
    std::memcpy(tmp + pi * entry_, left_last, width_);
    StoreU16(tmp + pi * entry_ + width_, static_cast<std::uint16_t>(fresh));
    std::memcpy(tmp + (pi + 1) * entry_, Entry(parent, pi), static_cast<std::size_t>(pc - pi) * entry_);
    // The right half's key is written again because an entry appended at the end may have raised
    // it.
    std::memcpy(tmp + (pi + 1) * entry_, right_last, width_);
    Store(path, level - 1, kUpper, tmp, pc + 1);
    return;
  }
  WriteNode(n, kind, entries, count);
  // The root has no parent key to correct and no minimum fill, but it may have been left with a
  // single child.
  if (level == 0) {
    ShrinkRoot();
    return;
  }
  if (count < min_fill_) {
    Rebalance(path, level, kind, entries, count);
    return;
  }
  const unsigned char* parent = Node(path.block[level - 1]);
  const int pi = path.index[level - 1];
  const unsigned char* last = entries + (count - 1) * entry_;
  // The parent matters only if this block's last key changed; otherwise the change ends at this
  // level.
  if (std::memcmp(Entry(parent, pi), last, width_) != 0) {
    const int pc = Count(parent);
    unsigned char tmp[kScratch];
    std::memcpy(tmp, Entry(parent, 0), static_cast<std::size_t>(pc) * entry_);
    std::memcpy(tmp + pi * entry_, last, width_);
    Store(path, level - 1, kUpper, tmp, pc);
  }
}

// Moves the first entry of an overfull block to the end of its left
// neighbour, or its last entry to the front of its right neighbour, when
// that neighbour has room (the emptier one first); then fixes the upper
// keys. False when neither has room.
bool KeyTree::ShiftToNeighbour(TreePath& path, int level, unsigned char kind, const unsigned char* entries, int count) {
  const std::uint32_t n = path.block[level];
  const unsigned char* parent = Node(path.block[level - 1]);
  const int pc = Count(parent);
  const int pi = path.index[level - 1];
  // Gives the free entries in a neighbour, or -1 if there is none or it is full. The parent is
  // fetched again because reading the neighbour goes through the store.
  auto room_in = [&](int index) {
    if (index < 0 || index >= pc) return -1;
    const unsigned char* b = Node(EntryRecord(Entry(parent, index)));
    if (b[0] != kind) Corrupt("uneven tree");
    const int c = Count(b);
    parent = Node(path.block[level - 1]);
    return c < per_block_ ? per_block_ - c : -1;
  };
  const int left_room = room_in(pi - 1);
  const int right_room = room_in(pi + 1);
  if (left_room < 0 && right_room < 0) return false;
  // On a tie the left neighbour is used.
  const bool to_left = left_room >= right_room;
  const int si = to_left ? pi - 1 : pi + 1;
  const std::uint32_t s = EntryRecord(Entry(parent, si));
  unsigned char ptmp[kScratch];
  std::memcpy(ptmp, Entry(parent, 0), static_cast<std::size_t>(pc) * entry_);
  const unsigned char* sb = Node(s);
  const int sc = Count(sb);
  unsigned char moved[kScratch];
  if (to_left) {
    std::memcpy(moved, Entry(sb, 0), static_cast<std::size_t>(sc) * entry_);
    std::memcpy(moved + sc * entry_, entries, entry_);
    WriteNode(s, kind, moved, sc + 1);
    WriteNode(n, kind, entries + entry_, count - 1);
    // The moved entry is now the left neighbour's last, so that upper key rises to it. This
    // block's own key is set as well, since the overfull list may end in a new last key.
    std::memcpy(ptmp + si * entry_, entries, width_);
    std::memcpy(ptmp + pi * entry_, entries + (count - 1) * entry_, width_);
  } else {
    std::memcpy(moved, entries + (count - 1) * entry_, entry_);
    std::memcpy(moved + entry_, Entry(sb, 0), static_cast<std::size_t>(sc) * entry_);
    WriteNode(s, kind, moved, sc + 1);
    WriteNode(n, kind, entries, count - 1);
    // The right neighbour gains an entry at its front and keeps its last key, so only this block's
    // key changes, to the last entry left behind.
    std::memcpy(ptmp + pi * entry_, entries + (count - 2) * entry_, width_);
  }
  // The parent's entry count is unchanged, so this call cannot split it.
  Store(path, level - 1, kUpper, ptmp, pc);
  return true;
}

// Brings an underfull block back into shape with a sibling under the same parent, by merging the
// two or sharing their entries evenly. Store has already written the block, so the cases that
// leave it alone need no further write.
void KeyTree::Rebalance(TreePath& path, int level, unsigned char kind, const unsigned char* entries, int count) {
  const std::uint32_t n = path.block[level];
  const unsigned char* parent = Node(path.block[level - 1]);
  const int pc = Count(parent);
  const int pi = path.index[level - 1];
  unsigned char ptmp[kScratch];
  std::memcpy(ptmp, Entry(parent, 0), static_cast<std::size_t>(pc) * entry_);
  // An only child has no sibling, so it may stay underfull. If it is empty it is freed and its
  // parent is stored with no entries, which lets the level above remove that parent in turn.
  if (pc == 1) {
    if (count == 0) {
      store_.Free(n);
      Store(path, level - 1, kUpper, ptmp, 0);
    } else if (std::memcmp(ptmp, entries + (count - 1) * entry_, width_) != 0) {
      std::memcpy(ptmp, entries + (count - 1) * entry_, width_);
      Store(path, level - 1, kUpper, ptmp, 1);
    }
    return;
  }
  // The left sibling is preferred; the first child has none and takes the right one.
  const int si = pi > 0 ? pi - 1 : pi + 1;
  const std::uint32_t s = LoadU16(ptmp + si * entry_ + width_);
  const unsigned char* sb = Node(s);
  if (sb[0] != kind) Corrupt("uneven tree");
  const int sc = Count(sb);
  const bool sibling_left = si < pi;
  unsigned char combined[kScratch];
  const int total = sc + count;
  if (total == 0) Corrupt("empty blocks");
  if (sibling_left) {
    std::memcpy(combined, Entry(sb, 0), static_cast<std::size_t>(sc) * entry_);
    std::memcpy(combined + sc * entry_, entries, static_cast<std::size_t>(count) * entry_);
  } else {
    std::memcpy(combined, entries, static_cast<std::size_t>(count) * entry_);
    std::memcpy(combined + count * entry_, Entry(sb, 0), static_cast<std::size_t>(sc) * entry_);
  }
  const std::uint32_t lb = sibling_left ? s : n;
  const std::uint32_t rb = sibling_left ? n : s;
  const int li = std::min(si, pi);
  const int ri = li + 1;
  // With 21 entries a block, 9 and 12 make 21 and merge, while 9 and 15 make 24 and are shared as
  // 12 and 12.
  if (total <= per_block_) {
    WriteNode(rb, kind, combined, total);
    store_.Free(lb);
    std::memcpy(ptmp + ri * entry_, combined + (total - 1) * entry_, width_);
    // The right block survives, so its upper entry slides over the left one's. Its key must be set
    // before the move, and the ranges can overlap, hence memmove.
    std::memmove(ptmp + li * entry_, ptmp + ri * entry_, static_cast<std::size_t>(pc - ri) * entry_);
    Store(path, level - 1, kUpper, ptmp, pc - 1);
  } else {
    const int lc = total / 2;
    WriteNode(lb, kind, combined, lc);
    WriteNode(rb, kind, combined + lc * entry_, total - lc);
    std::memcpy(ptmp + li * entry_, combined + (lc - 1) * entry_, width_);
    std::memcpy(ptmp + ri * entry_, combined + (total - 1) * entry_, width_);
    Store(path, level - 1, kUpper, ptmp, pc);
  }
}

// Drops root blocks that have a single upper child, making the tree one level shorter each time. A
// single leaf child stays below its root, because the root must be an upper block.
void KeyTree::ShrinkRoot() {
  for (int guard = 0; guard < kMaxTreeDepth; ++guard) {
    const std::uint32_t r = Root();
    const unsigned char* b = Node(r);
    if (b[0] != kUpper || Count(b) == 0) Corrupt("root is not an upper block");
    if (Count(b) != 1) return;
    const std::uint32_t child = EntryRecord(Entry(b, 0));
    if (Node(child)[0] != kUpper) return;
    SetRoot(child);
    store_.Free(r);
  }
}

// Walks the whole tree without changing it and returns the first problem found, or an empty string
// if there is none. Each end key must hold at least a full key width of bytes, as that many are
// compared.
std::string KeyTree::CheckWhole(std::uint32_t record_count, const std::vector<std::string>& end_keys) {
  try {
    const std::uint32_t count = store_.BlockCount();
    std::vector<std::uint8_t> seen(count + 1, 0);
    const std::uint32_t root = Root();
    if (root < 2 || root > count) return "root out of range";
    if (store_.Read(root)[0] != kUpper) return "root is not an upper block";
    std::vector<unsigned char> previous;
    int leaf_depth = -1;
    std::string problem;
    // Depth-first, with the key each block's last entry must carry.
    struct Item {
      std::uint32_t block;
      int depth;
      std::string last_key;  // empty for the root
    };
    std::vector<Item> stack{{root, 0, ""}};
    while (!stack.empty()) {
      Item item = std::move(stack.back());
      stack.pop_back();
      if (item.block < 2 || item.block > count) return "block number out of range";
      // A second visit means two upper entries name the same block or the blocks form a loop;
      // stopping here also keeps the walk finite.
      if (seen[item.block]) return "block met twice";
      seen[item.block] = 1;
      if (item.depth >= kMaxTreeDepth) return "tree too deep";
      const unsigned char* b = store_.Read(item.block);
      if (b[0] != kLeaf && b[0] != kUpper) return "block is neither leaf nor upper";
      const int used = LoadU16(b + 1);
      if (used % entry_ != 0 || used / entry_ > per_block_) return "block size";
      const int c = used / entry_;
      if (c == 0) return "empty block";
      if (!item.last_key.empty() && std::memcmp(Entry(b, c - 1), item.last_key.data(), width_) != 0)
        return "upper key differs from its block's last key";
      if (b[0] == kLeaf) {
        // The first leaf reached sets the depth that all later leaves must share.
        if (leaf_depth < 0) leaf_depth = item.depth;
        if (leaf_depth != item.depth) return "leaves at different depths";
        for (int i = 0; i < c; ++i) {
          const unsigned char* e = Entry(b, i);
          const std::uint16_t record = EntryRecord(e);
          if (record > record_count) return "entry names a record beyond the data file";
          if (record == 0 && std::none_of(end_keys.begin(), end_keys.end(), [&](const std::string& k) {
                return std::memcmp(e, k.data(), width_) == 0;
              }))
            return "entry with record number 0 is not an end entry";
          if (!previous.empty()) {
            // The previous entry is kept across leaves, so order is checked over block boundaries
            // too, and an exact repeat of key and record fails.
            const EntryTarget prev{previous.data(), LoadU16(previous.data() + width_)};
            if (CompareEntry(e, prev) <= 0) return "entries out of order";
          }
          previous.assign(e, e + entry_);
        }
      } else {
        // Children in reverse so the leftmost is visited first.
        for (int i = c - 1; i >= 0; --i) {
          const unsigned char* e = Entry(b, i);
          stack.push_back(Item{EntryRecord(e), item.depth + 1,
                               std::string(reinterpret_cast<const char*>(e), width_)});
        }
        b = store_.Read(item.block);
      }
    }
    // The leaf level ends with the final end entry: W bytes of 255, record 0.
    if (previous.empty() || EntryRecord(previous.data()) != 0 ||
        std::any_of(previous.begin(), previous.begin() + width_, [](unsigned char x) { return x != 255; }))
      return "final end entry missing";
    return problem;
  } catch (const ProgramError& e) {
    return e.what();
  }
}

}  // namespace platform::datamanager
