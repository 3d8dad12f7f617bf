// Random operations against an in-memory ordered model of the same file:
// every status, record and position must agree, and the index must hold
// what a fresh rebuild of the data file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/datamanager/data_manager.h"
#include "platform/datamanager/data_manager_testing.h"
#include "platform/index/index_check.h"
#include "platform/index/index_format.h"
#include "testing/base/temp_dir.h"

namespace platform::datamanager {
namespace {

namespace ix = platform::index;
using suite_testing::TempDir;
using testing::Session;

// Records of a wide unique code (so blocks hold few entries and the tree
// grows deep), then a repeating group, a payload, and last the flag that
// decides whether the record has an entry for the group key. The code is 40
// bytes wide (W = 41, five entries a block), 81 (W = 82, three entries) or
// 123 (W = 124, two entries, the widest key a block takes).
struct Layout {
  // Length() adds 20 bytes to the code: 3 of group, 16 of payload and 1 flag. With a code of 40
  // the group starts at offset 40, the payload fills 43 to 58 and the flag is byte 59 of a 60-byte
  // record.
  int code_width;
  int Length() const { return code_width + 20; }
  int Group() const { return code_width; }  // 0-based offsets
  int Payload() const { return code_width + 3; }
  int Flag() const { return code_width + 19; }
};

// The description counts positions from 1 while Layout counts offsets from 0. For a code of 40 the
// group at offset 40 is therefore given as 41, and the flag at offset 59 as 60, which is Length().
ix::XqidxDescription ModelEntry(const Layout& layout) {
  ix::XqidxDescription d;
  d.name = "MODEL";
  d.record_length = layout.Length();
  d.description = "model file";
  d.upper_case = true;
  d.keys = {ix::SegmentList{{1, layout.code_width}}, ix::SegmentList{{layout.code_width + 1, 3}}};
  d.conditions[0] = ix::XqidxCondition{1, 'Y', layout.Length()};
  return d;
}

struct Entry {
  std::string key;
  std::uint32_t record;
  // Equal keys are ordered by record number, which gives the repeating group key one definite
  // order. The expected results of next and previous depend on that order.
  bool operator<(const Entry& o) const {
    const int c = ix::CompareKeys(key, o.key);
    return c != 0 ? c < 0 : record < o.record;
  }
};

// Holds what the file should contain and where session s should stand in it. Answers are worked
// out afresh from records_ by plain scans and sorts, so there is no second index here that could
// be wrong in the same way as the real one.
class Model {
 public:
  explicit Model(ix::IndexFileSpec spec) : spec_(std::move(spec)) {}

  // Leaves out records whose flag denies them an entry for this key, so the list for key 1 can be
  // shorter than the list for key 0.
  std::vector<Entry> Entries(int key) const {
    std::vector<Entry> out;
    for (const auto& [rec, bytes] : records_) {
      if (ix::KeyApplies(spec_, key, bytes)) out.push_back(Entry{ix::KeyText(spec_, key, bytes), rec});
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Key(int key, const std::string& record) const { return ix::KeyText(spec_, key, record); }
  // Key 0 is unique, so the first match is the only one. Callers must ask before they put the new
  // record into records_, or it would be found as its own duplicate.
  std::optional<std::uint32_t> Owner(const std::string& key0) const {
    for (const auto& [rec, bytes] : records_) {
      if (Key(0, bytes) == key0) return rec;
    }
    return std::nullopt;
  }

  std::map<std::uint32_t, std::string> records_;
  std::set<std::uint32_t> free_{1};  // a new file holds one empty record
  // The highest record number in use so far, free ones included. A delete moves a number to free_
  // and leaves this as it is; it grows only when an insert finds free_ empty.
  std::uint32_t count_ = 1;
  // Current record, the record as last read or written here, and position.
  std::uint32_t current_ = 0;
  // The bytes session s believes are stored. They are compared with records_ to foretell status
  // 80, so a change by the other writer must not touch them.
  std::string image_;
  bool has_position_ = false;
  // The position is kept as a whole record and its number, not as one key's text, because the next
  // step may go along the other key and then needs that key's text from the same record.
  std::string source_;
  std::uint32_t position_record_ = 0;

  // Follows a successful read, insert or update. The record must already be in records_, since
  // at() throws otherwise.
  void Take(std::uint32_t rec) {
    current_ = rec;
    image_ = records_.at(rec);
    has_position_ = true;
    source_ = records_.at(rec);
    position_record_ = rec;
  }

 private:
  ix::IndexFileSpec spec_;
};

// A seed, whether a second DataManager writes to the same file between the
// steps (so that caches must notice and status 80 must come), and the width
// of the unique code.
class ModelTest : public ::testing::TestWithParam<std::tuple<unsigned, bool, int>> {};

// Codes have 1 to 4 characters out of four, so there are only 4 + 16 + 64 + 256 = 340 of them.
// That makes duplicate keys frequent and keeps the file small enough to be scanned at each step.
std::string RandomCode(std::mt19937& rng) {
  static const char kChars[] = "aBc1";
  std::string code(1 + rng() % 4, ' ');
  for (char& c : code) c = kChars[rng() % 4];
  return code;
}

// The code fills at most 4 bytes of its field and blanks fill the rest, so short codes still make
// wide index entries. About one record in three gets 'N' and so no entry for the group key.
std::string RandomRecord(std::mt19937& rng, const Layout& layout, const std::string& code) {
  std::string r(static_cast<std::size_t>(layout.Length()), ' ');
  r.replace(0, code.size(), code);
  static const char* kGroups[] = {"AAA", "BBB", "ccc", "DDD", "E  "};
  r.replace(static_cast<std::size_t>(layout.Group()), 3, kGroups[rng() % 5]);
  for (int i = layout.Payload(); i < layout.Flag(); ++i) r[i] = static_cast<char>('a' + rng() % 26);
  r[layout.Flag()] = (rng() % 3 == 0) ? 'N' : 'Y';
  return r;
}

TEST_P(ModelTest, RandomOperationsAgreeWithTheModel) {
  const unsigned seed = std::get<0>(GetParam());
  const bool other_writer = std::get<1>(GetParam());
  const Layout layout{std::get<2>(GetParam())};
  SCOPED_TRACE("seed " + std::to_string(seed) + (other_writer ? " with another writer" : "") + ", code of " +
               std::to_string(layout.code_width));
  // All choices of both sessions come from this one generator, so a seed repeats a run exactly.
  // One draw added or removed anywhere changes every step after it.
  std::mt19937 rng(seed);
  TempDir dir;
  testing::CreateFile(dir.path(), ModelEntry(layout));
  // Made from the same description as the file, so the model and the DataManager work from one
  // definition of the keys.
  const ix::IndexFileSpec spec = testing::SpecOf(ModelEntry(layout));
  auto random_record = [&](const std::string& code) { return RandomRecord(rng, layout, code); };
  const std::size_t code_width = static_cast<std::size_t>(layout.code_width);
  Model model(spec);
  Session s(dir.path(), "MODEL");
  ASSERT_EQ(s.Op(kOpOpen), kStatusOk);
  ASSERT_EQ(s.call().record_position, 1);
  Session other(dir.path(), "MODEL");
  ASSERT_EQ(other.Op(kOpOpen), kStatusOk);
  int changed_seen = 0;
  // True when the current record was deleted or holds other bytes than s last saw. A rewrite with
  // the very same bytes does not count as a change. Call it only while current_ is not 0.
  auto stored_differs = [&] {
    return !model.records_.count(model.current_) || model.records_.at(model.current_) != model.image_;
  };
  // The other writer: reads a random record by its key, then rewrites it,
  // deletes it, or inserts a new one.
  auto other_step = [&](int step) {
    // These steps change records_, free_ and count_ but not the current record, image or position,
    // which belong to s. That gap is what later makes an update or delete by s expect status 80.
    if (model.records_.empty() || rng() % 5 == 0) {
      const std::string record = random_record(RandomCode(rng));
      other.Buffer() = record;
      const int status = other.Op(kOpInsert);
      if (model.Owner(model.Key(0, record))) {
        ASSERT_EQ(status, kStatusDuplicateKey) << "other, step " << step;
        return;
      }
      ASSERT_EQ(status, kStatusOk) << "other, step " << step;
      const std::uint32_t rec = static_cast<std::uint32_t>(other.Position());
      // Any free number will do, as the model does not say which one is reused first. Only when
      // none is free must the file grow, and then by exactly one record.
      if (!model.free_.empty()) {
        ASSERT_TRUE(model.free_.count(rec)) << "other, step " << step;
        model.free_.erase(rec);
      } else {
        ASSERT_EQ(rec, model.count_ + 1);
        model.count_ = rec;
      }
      model.records_[rec] = record;
      return;
    }
    auto it = model.records_.begin();
    std::advance(it, rng() % model.records_.size());
    const std::uint32_t rec = it->first;
    const std::string before = it->second;
    other.Buffer() = before;
    // Makes the record current for the other session, which the delete or update below needs.
    // Since s does nothing in between, neither of them can meet status 80.
    ASSERT_EQ(other.Op(kOpGetEqual), kStatusOk) << "other, step " << step;
    ASSERT_EQ(other.Buffer(), before) << "other, step " << step;
    if (rng() % 3 == 0) {
      ASSERT_EQ(other.Op(kOpDelete), kStatusOk) << "other, step " << step;
      model.records_.erase(rec);
      model.free_.insert(rec);
      return;
    }
    // Half of the rewrites keep the code, so that only the other fields change; the rest draw a
    // new code and may move the key or run into a duplicate.
    const std::string record = random_record(rng() % 2 ? before.substr(0, code_width) : RandomCode(rng));
    other.Buffer() = record;
    const int status = other.Op(kOpUpdate);
    const auto owner = model.Owner(model.Key(0, record));
    // A record may keep its own key. If record 7 is rewritten with its old code the owner is 7 and
    // the update succeeds; with a code that record 3 owns it must be refused.
    if (owner && *owner != rec) {
      ASSERT_EQ(status, kStatusDuplicateKey) << "other, step " << step;
      return;
    }
    ASSERT_EQ(status, kStatusOk) << "other, step " << step;
    model.records_[rec] = record;
  };

  // The expected record must be worked out before this runs, because Take moves the position it
  // was derived from. When nothing is expected, the model keeps its current record and position,
  // so later steps also prove that a failed read moved nothing.
  auto check_read = [&](int status, std::optional<std::uint32_t> expected, const char* what, int step) {
    ASSERT_EQ(s.call().error_number, 0) << what << " step " << step;
    if (!expected) {
      ASSERT_NE(status, kStatusOk) << what << " step " << step;
      return;
    }
    ASSERT_EQ(status, kStatusOk) << what << " step " << step;
    model.Take(*expected);
    ASSERT_EQ(s.Buffer(), model.records_.at(*expected)) << what << " step " << step;
    ASSERT_EQ(s.Position(), static_cast<std::int32_t>(*expected)) << what << " step " << step;
  };

  // With entries (AAA,2), (AAA,5), (BBB,1) and target (AAA,2), the strict search gives record 5
  // and the other gives record 2. The target itself need not be among the entries.
  auto first_at_or_after = [&](int key, const Entry& t, bool strict) -> std::optional<std::uint32_t> {
    for (const Entry& e : model.Entries(key)) {
      if (strict ? t < e : !(e < t)) return e.record;
    }
    return std::nullopt;
  };
  // The entries come in ascending order, so the last one assigned is the nearest below the target.
  auto last_before = [&](int key, const Entry& t) -> std::optional<std::uint32_t> {
    std::optional<std::uint32_t> found;
    for (const Entry& e : model.Entries(key)) {
      if (e < t) found = e.record;
    }
    return found;
  };

  // A growing phase, then a shrinking one, so that the root grows and
  // shrinks again: cut points of insert, update, delete in percent.
  const int kSteps = 3000;
  int deepest = 0;
  for (int step = 0; step < kSteps; ++step) {
    const int key = static_cast<int>(rng() % 2);
    const bool growing = step < kSteps / 2;
    // The cut points are 40, 52 and 57 while growing, 8, 20 and 45 while shrinking. The lines
    // below stretch each band onto fixed ones: insert below 30, update below 45, delete below 55,
    // reads from there on. While growing, a draw of 20 becomes 15, an insert, and 54 becomes 45 +
    // 2 * 10 / 5 = 49, a delete.
    const unsigned insert_to = growing ? 40 : 8, update_to = insert_to + 12, delete_to = update_to + (growing ? 5 : 25);
    unsigned pick = rng() % 100;
    // The reads share what is left; map them onto 55..99.
    if (pick >= delete_to) pick = 55 + (pick - delete_to) * 45 / (100 - delete_to);
    else if (pick >= update_to) pick = 45 + (pick - update_to) * 10 / (delete_to - update_to);
    else if (pick >= insert_to) pick = 30 + (pick - insert_to) * 15 / (update_to - insert_to);
    else pick = pick * 30 / insert_to;
    if (other_writer && rng() % 4 == 0) {
      other_step(step);
      // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop itself
      // here.
      if (HasFatalFailure()) return;
    }
    if (pick < 30) {  // insert
      const std::string record = random_record(RandomCode(rng));
      s.Buffer() = record;
      const int status = s.Op(kOpInsert, key);
      ASSERT_EQ(s.call().error_number, 0);
      if (model.Owner(model.Key(0, record))) {
        ASSERT_EQ(status, kStatusDuplicateKey) << "step " << step;
        // A refused insert leaves the model untouched: the current record and the position stay
        // where they were.
        continue;
      }
      ASSERT_EQ(status, kStatusOk) << "step " << step;
      const std::uint32_t rec = static_cast<std::uint32_t>(s.Position());
      if (!model.free_.empty()) {
        ASSERT_TRUE(model.free_.count(rec)) << "free record not reused, step " << step;
        model.free_.erase(rec);
      } else {
        ASSERT_EQ(rec, model.count_ + 1) << "step " << step;
        model.count_ = rec;
      }
      model.records_[rec] = record;
      model.Take(rec);
    } else if (pick < 45) {  // update, sometimes with a key change
      // There is no current record before the first successful read or insert, nor after a delete.
      if (model.current_ == 0) {
        ASSERT_EQ(s.Op(kOpUpdate, key), kStatusNoCurrentRecord);
        continue;
      }
      // Taken from the image and not from records_, where the other writer may have removed the
      // record already.
      const std::string old = model.image_;
      std::string record = random_record(rng() % 3 == 0 ? RandomCode(rng) : old.substr(0, code_width));
      s.Buffer() = record;
      const int status = s.Op(kOpUpdate, key);
      ASSERT_EQ(s.call().error_number, 0);
      // Comes before the duplicate test because status 80 wins when both apply. The image stays
      // stale, so further updates and deletes of this record are refused too until a read fetches
      // it anew.
      if (stored_differs()) {
        ASSERT_EQ(status, kStatusChanged) << "step " << step;
        ++changed_seen;
        continue;
      }
      const auto owner = model.Owner(model.Key(0, record));
      if (owner && *owner != model.current_) {
        ASSERT_EQ(status, kStatusDuplicateKey) << "step " << step;
        s.Buffer() = old;
        continue;
      }
      ASSERT_EQ(status, kStatusOk) << "step " << step;
      model.records_[model.current_] = record;
      // The position follows the new bytes, so after a key change the next step goes on from the
      // new key.
      model.Take(model.current_);
    } else if (pick < 55) {  // delete
      if (model.current_ == 0) {
        ASSERT_EQ(s.Op(kOpDelete, key), kStatusNoCurrentRecord);
        continue;
      }
      if (stored_differs()) {
        ASSERT_EQ(s.Op(kOpDelete, key), kStatusChanged) << "step " << step;
        ++changed_seen;
        continue;
      }
      ASSERT_EQ(s.Op(kOpDelete, key), kStatusOk) << "step " << step;
      // Must be copied before the erase below. The position outlives the record: a following next
      // or previous starts from the place where the deleted entry was.
      model.source_ = model.records_.at(model.current_);
      model.position_record_ = model.current_;
      model.records_.erase(model.current_);
      model.free_.insert(model.current_);
      model.current_ = 0;
    } else if (pick < 65) {  // get equal
      // A random probe often matches nothing for key 0, so half of the probes are taken from
      // stored records. Even such a probe can miss on key 1, if no record with that group has its
      // flag set to 'Y'.
      std::string probe = random_record(RandomCode(rng));
      if (!model.records_.empty() && rng() % 2) {
        auto it = model.records_.begin();
        std::advance(it, rng() % model.records_.size());
        probe = it->second;
      }
      s.Buffer() = probe;
      const std::string k = model.Key(key, probe);
      std::optional<std::uint32_t> expected;
      // Among equal keys the lowest record number comes first, and that is the one a get equal
      // must return.
      for (const Entry& e : model.Entries(key)) {
        if (e.key == k) {
          expected = e.record;
          break;
        }
      }
      check_read(s.Op(kOpGetEqual, key), expected, "get equal", step);
    } else if (pick < 72) {  // first key >=
      const std::string probe = random_record(RandomCode(rng));
      s.Buffer() = probe;
      // Record numbers start at 1, so a target with record 0 sorts before every entry of the same
      // key and the first of the duplicates is found.
      check_read(s.Op(kOpGetGreaterOrEqual, key), first_at_or_after(key, Entry{model.Key(key, probe), 0}, false),
                 ">=", step);
    } else if (pick < 84) {  // next
      std::optional<std::uint32_t> expected;
      // Without a position, next starts at the first entry and previous, below, at the last.
      if (!model.has_position_) {
        const auto all = model.Entries(key);
        if (!all.empty()) expected = all.front().record;
      } else {
        // The key may differ from the one last read along. A record with group DDD and flag 'N'
        // has no entry for key 1, yet the step still starts from the place DDD would take there.
        expected = first_at_or_after(key, Entry{model.Key(key, model.source_), model.position_record_}, true);
      }
      check_read(s.Op(kOpNext, key), expected, "next", step);
    } else if (pick < 96) {  // previous
      std::optional<std::uint32_t> expected;
      if (!model.has_position_) {
        const auto all = model.Entries(key);
        if (!all.empty()) expected = all.back().record;
      } else {
        expected = last_before(key, Entry{model.Key(key, model.source_), model.position_record_});
      }
      check_read(s.Op(kOpPrevious, key), expected, "previous", step);
    } else {  // first or last
      const auto all = model.Entries(key);
      if (pick % 2 == 0) {
        check_read(s.Op(kOpFirst, key), all.empty() ? std::nullopt : std::optional(all.front().record), "first", step);
      } else {
        check_read(s.Op(kOpLast, key), all.empty() ? std::nullopt : std::optional(all.back().record), "last", step);
      }
    }
    // Runs at steps 499, 999 and so on, as rebuilding is too costly for each step. A step that
    // ended in continue passes it by; the comparison after the loop is made in any case.
    if (step % 500 == 499) {
      ASSERT_EQ(testing::CompareWithRebuild(dir.path(), "MODEL", spec), "") << "step " << step;
      deepest = std::max(deepest, ix::CheckIndexFile(dir / "MODEL.IDX").depth);
    }
  }
  EXPECT_GE(deepest, 4) << "the tree never grew deep";
  if (other_writer) {
    EXPECT_GT(changed_seen, 0) << "the other writer never changed a record under a reader";
  }
  // Below four entries a block, a block merges only when it empties: the
  // shrinking phase need not take a level off.
  if (spec.EntriesPerBlock() >= 4) {
    // The limit of four leaves only the 40-byte code, with its five entries a block, to this
    // check.
    EXPECT_LT(ix::CheckIndexFile(dir / "MODEL.IDX").depth, deepest) << "the root never shrank";
  }
  ASSERT_EQ(testing::CompareWithRebuild(dir.path(), "MODEL", spec), "");
  // Whatever the operations left, the file opens again cleanly.
  Session again(dir.path(), "MODEL");
  EXPECT_EQ(again.Op(kOpOpen), kStatusOk);
  // Opening reports the number of records including free ones, so the deletes of the shrinking
  // phase do not lower it.
  EXPECT_EQ(again.call().record_position, static_cast<std::int32_t>(model.count_));
}

// Four seeds, each with and without the other writer, make eight runs; the wider codes below add
// another eight with two seeds.
INSTANTIATE_TEST_SUITE_P(Seeds, ModelTest,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 20261227u), ::testing::Bool(),
                                            ::testing::Values(40)));
INSTANTIATE_TEST_SUITE_P(WidestKeys, ModelTest,
                         ::testing::Combine(::testing::Values(1u, 2u), ::testing::Bool(), ::testing::Values(81, 123)));

}  // namespace
}  // namespace platform::datamanager
