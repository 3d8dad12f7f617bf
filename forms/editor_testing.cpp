/*
 * Provides what a test needs to run the form engine without a screen or real files. A scripted
 * console records each changed screen, a frame is filled with fixed settings, and a keyed file
 * lives in memory. The test program binds its fields to that file's buffer, so what the editor
 * types lands there, and file operations arrive through the frame's data block. Function members
 * let a test step in at initialisation, hooks, file operations and just before a write.
 */
#include "forms/editor_testing.h"

#include "frame/program_startup.h"
#include "platform/text/text.h"

#include <algorithm>

namespace forms::testing {

namespace {

// Passes every call on to the headless backend it owns and copies changed screens into `shown`.
// The caller owns `shown`, which may be null and must otherwise outlive the console.
class RecordingBackend : public platform::ConsoleBackend {
 public:
  RecordingBackend(std::unique_ptr<platform::HeadlessBackend> inner, ShownScreens* shown)
      : inner_(std::move(inner)), shown_(shown) {}
  void Show(const platform::ScreenImage& image, int row, int col, bool visible) override {
    // A screen equal to the one before is recorded once. The empty() test records the first screen
    // even if it equals the initial last_.
    if (shown_ && (shown_->screens.empty() || image != last_)) {
      std::vector<std::string> rows;
      for (int r = 0; r < platform::kScreenRows; ++r) {
        std::string line;
        for (int c = 0; c < platform::kScreenCols; ++c)
          line.push_back(static_cast<char>(image[static_cast<size_t>(r * platform::kScreenCols + c)].ch));
        rows.push_back(line);
      }
      shown_->screens.push_back(rows);
      last_ = image;
    }
    inner_->Show(image, row, col, visible);
  }
  std::optional<std::string> PollKey() override { return inner_->PollKey(); }
  void Idle(int ms) override { inner_->Idle(ms); }
  void FlushTypeAhead() override { inner_->FlushTypeAhead(); }
  void Beep() override { inner_->Beep(); }
  void Tone(int hz, int ms) override { inner_->Tone(hz, ms); }
  std::chrono::system_clock::time_point Now() override { return inner_->Now(); }
  void Shutdown() override { inner_->Shutdown(); }

 private:
  std::unique_ptr<platform::HeadlessBackend> inner_;
  ShownScreens* shown_;
  platform::ScreenImage last_{};
};

}  // namespace

bool ShownScreens::EverShown(const std::string& text) const {
  for (const auto& s : screens)
    for (const auto& row : s)
      if (row.find(text) != std::string::npos) return true;
  return false;
}

// `row` counts from 1 and must lie on the screen, since the index is not checked.
bool ShownScreens::EverShownAt(int row, const std::string& text) const {
  for (const auto& s : screens)
    if (s[static_cast<size_t>(row - 1)].find(text) != std::string::npos) return true;
  return false;
}

std::unique_ptr<platform::Console> HeadlessConsole(const std::string& script, ShownScreens* shown) {
  platform::HeadlessOptions options;
  // Throwing instead of exiting hands control back to the test, which can then inspect the
  // recorded screens.
  options.exit_process = [](int) { throw ScriptSpent{}; };
  auto inner = std::make_unique<platform::HeadlessBackend>(script, options);
  return std::make_unique<platform::Console>(std::make_unique<RecordingBackend>(std::move(inner), shown));
}

void SetUpFrame(frame::Frame& f, platform::Console& console) {
  f.console = &console;
  f.chain.StartMode = "1";
  f.chain.ProgramName = "TESTPROG";
  // Indexes here are one lower than the byte numbers passed to ConfigByte: index 173 is byte 174,
  // the look-up key.
  f.chain.SuiteConfig.assign(400, ' ');
  f.chain.SuiteConfig[105] = '\x01';  // month first
  f.chain.SuiteConfig[173] = '\x3d';  // look-up key F3
  f.chain.SuiteConfig[174] = '\x3c';  // pop-up key F2
  // A zero means that no second pop-up or look-up key is set; SpecialFieldKey never matches key
  // code 0.
  f.chain.SuiteConfig[175] = '\0';
  f.chain.SuiteConfig[176] = '\0';
  f.date_order = 1;
  f.CompanyCode = "TST";
  f.chain.WindowColours = {15, 1, 7, 0, 0, 7};
  f.frame_colour = {15, 4};
  f.prompt_colour = {14, 0};
  f.message_colour = {15, 0};
  f.today_month = "03";
  f.today_day = "07";
  f.today_year = "91";
  f.WorkArray.assign(frame::kWorkArraySize, 0);
  f.field_status_line = frame::kFieldStatusLine;
}

MemoryFile::MemoryFile(int record_length, int key_start, int key_length)
    : buffer(static_cast<size_t>(record_length), ' '),
      record_length_(record_length),
      key_start_(key_start),
      key_length_(key_length) {}

// With key start 1 and length 4, a record beginning "ab" followed by blanks has the key "AB  ".
// The record must reach at least to the key's start, or substr throws.
std::string MemoryFile::KeyOf(const std::string& record) const {
  return platform::text::UpperAscii(
      platform::text::PadOrCut(record.substr(static_cast<size_t>(key_start_ - 1)), key_length_));
}

// Returns a record number (index + 1), or 0 when there is none. The comparison is exact, so `key`
// must already be in the upper-case, padded form KeyOf gives.
int MemoryFile::Find(const std::string& key) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].empty() && KeyOf(slots_[i]) == key) return static_cast<int>(i) + 1;
  return 0;
}

// Slots are not kept in key order, so each step scans them all for the nearest (key, slot) pair
// strictly beyond the cursor. With keys A, B, C and the cursor at (B, 0), forward finds B and
// backward finds A. The slot number orders equal keys. Returns 0 when nothing lies that way.
int MemoryFile::Step(bool forward) const {
  int best = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].empty()) continue;
    const int n = static_cast<int>(i) + 1;
    const auto me = std::make_pair(KeyOf(slots_[i]), n);
    const auto at = std::make_pair(cursor_key_, cursor_slot_);
    if (forward ? !(me > at) : !(me < at)) continue;
    if (best == 0) {
      best = n;
      continue;
    }
    const auto b = std::make_pair(KeyOf(slots_[static_cast<size_t>(best) - 1]), best);
    if (forward ? me < b : me > b) best = n;
  }
  return best;
}

// Carries out the operation in d.op and answers in d.status: 0 for success, 9 when there is no
// record to act on, 1 for an operation not handled here. Record contents pass through `buffer`.
void MemoryFile::Operate(frame::DataAccess& d) {
  d.status = 0;
  // Makes record n current: buffer, last_read_ and cursor must change together, because the
  // changed-record check and the next step rely on them. For n = 0 all of them stay as they were.
  auto read = [&](int n) {
    if (n == 0) {
      d.status = 9;
      return;
    }
    current_ = n;
    buffer = slots_[static_cast<size_t>(n) - 1];
    last_read_ = buffer;
    cursor_key_ = KeyOf(buffer);
    cursor_slot_ = n;
  };
  switch (d.op) {
    case platform::kOpOpen:
    case platform::kOpClose:
      break;
    case platform::kOpInsert: {
      buffer.resize(static_cast<size_t>(record_length_), ' ');
      if (Find(KeyOf(buffer))) {
        d.status = platform::kStatusDuplicateKey;
        break;
      }
      // The slot of a deleted record is used again, so its record number can later belong to
      // another record.
      auto free = std::find(slots_.begin(), slots_.end(), std::string());
      if (free == slots_.end()) free = slots_.insert(slots_.end(), std::string());
      *free = buffer;
      // Reading the new record back makes it current, so an update or delete can follow directly.
      read(static_cast<int>(free - slots_.begin()) + 1);
      break;
    }
    case platform::kOpUpdate:
    case platform::kOpDelete: {
      // Runs ahead of the checks below, so a test can alter the stored record here and provoke the
      // changed status.
      if (before_write) before_write(d.op);
      // Counts attempts, including those refused below, so retries can be counted.
      if (d.op == platform::kOpUpdate) ++update_calls;
      if (current_ == 0 || slots_[static_cast<size_t>(current_) - 1].empty()) {
        d.status = 9;
        break;
      }
      std::string& stored = slots_[static_cast<size_t>(current_) - 1];
      if (force_changed > 0) {
        --force_changed;
        d.status = platform::kStatusChanged;
        break;
      }
      // Compares with the contents as read, not with `buffer`, which holds the operator's edits by
      // now.
      if (stored != last_read_) {
        d.status = platform::kStatusChanged;
        break;
      }
      if (d.op == platform::kOpDelete) {
        // The cursor keeps the deleted record's place, so a next or previous step goes to its
        // neighbour. It must be set before the slot is cleared, as `stored` refers to that slot.
        cursor_key_ = KeyOf(stored);
        cursor_slot_ = current_;
        stored.clear();
        current_ = 0;
        break;
      }
      const int other = Find(KeyOf(buffer));
      // Finding the record itself is no duplicate: an update may keep its key.
      if (other != 0 && other != current_) {
        d.status = platform::kStatusDuplicateKey;
        break;
      }
      stored = buffer;
      // Refreshes last_read_, so a second update is not taken for a conflict, and moves the cursor
      // along if the key changed.
      read(current_);
      break;
    }
    case platform::kOpNext: read(Step(true)); break;
    case platform::kOpPrevious: read(Step(false)); break;
    case platform::kOpFirst:
      // An empty key with slot 0 sorts before every stored record.
      cursor_key_.clear();
      cursor_slot_ = 0;
      read(Step(true));
      break;
    case platform::kOpLast:
      // One character longer than a key and made of the highest byte, this sorts after every
      // possible key.
      cursor_key_.assign(static_cast<size_t>(key_length_) + 1, '\xff');
      cursor_slot_ = 0;
      read(Step(false));
      break;
    case platform::kOpGetPosition:
      d.record_position = current_;
      d.key_buffer = current_ ? KeyOf(slots_[static_cast<size_t>(current_) - 1]) : std::string();
      break;
    case platform::kOpGetByPosition: {
      const int n = d.record_position;
      if (n < 1 || n > static_cast<int>(slots_.size()) || slots_[static_cast<size_t>(n) - 1].empty()) {
        d.status = 9;
        break;
      }
      read(n);
      break;
    }
    case platform::kOpPositionBySearchKey:
      // This sets the cursor without reading or looking for a match. A following next operation
      // reads the first key equal to or above search_key, a previous one the last key below it.
      cursor_key_ = d.search_key;
      cursor_slot_ = 0;
      break;
    case platform::kOpReturnKey:
      // The key comes from the buffer as edited, which may differ from the stored record's key.
      d.key_buffer = KeyOf(buffer);
      break;
    default:
      d.status = 1;
  }
}

std::vector<std::string> MemoryFile::Records() const {
  std::vector<std::string> out;
  for (const auto& s : slots_)
    if (!s.empty()) out.push_back(s);
  std::sort(out.begin(), out.end(), [&](const std::string& a, const std::string& b) { return KeyOf(a) < KeyOf(b); });
  return out;
}

// There is no duplicate check and no padding, so the caller supplies a full-length record.
void MemoryFile::Put(const std::string& record) { slots_.push_back(record); }

// last_read_ stays as it was, so if this record is current and its contents now differ, the next
// update or delete answers with the changed status. An unknown key does nothing.
void MemoryFile::ChangeElsewhere(const std::string& key, const std::string& record) {
  if (int n = Find(key)) slots_[static_cast<size_t>(n) - 1] = record;
}

// The screen pages come first, parted by $$EOS and closed by $$END, then the number of fields and
// three lines for each. The first of these begins with page, type, length, row and column:
// "0,1,4,3,9" is the four-character code on page 0, row 3, column 9. The second holds the default,
// the third the low limit, high limit and valid values. Row 3 is the first row below the headers.
const char* const kTestDefinition =
    "Test Records\n"
    "  Code: ____     Name: ____________________\n"
    "  Type: _        Amount: _______\n"
    "  Date: __/__/__\n"
    "$$EOS\n"
    "  Note: ______________________________\n"
    "$$END\n"
    "8\n"
    "0,1,4,3,9,1,0,1,0,0\n"
    "\n"
    ",,\n"
    "0,1,20,3,24,0,0,0,0,0\n"
    "\n"
    ",,\n"
    "0,1,1,4,9,1,0,1,0,0\n"
    "A\n"
    ",,ABC\n"
    "0,2,7,4,26,0,2,0,0,1\n"
    "\n"
    "0,9999.99,\n"
    "0,3,2,5,9,0,0,0,0,0\n"
    "??\n"
    ",,\n"
    "0,4,2,5,12,0,0,0,0,0\n"
    "??\n"
    ",,\n"
    "0,5,2,5,15,0,0,0,0,0\n"
    "??\n"
    ",,\n"
    "1,1,30,3,9,0,0,0,0,0\n"
    "\n"
    ",,\n";

std::string TestRecord(const std::string& code, const std::string& name, const std::string& type,
                       const std::string& amount, const std::string& date, const std::string& note) {
  const auto fit = platform::text::PadOrCut;
  // The amount is right-justified in 7 positions: "12.50" gets two leading blanks.
  std::string a = amount.empty() ? std::string(7, ' ') : std::string(7 - std::min<size_t>(7, amount.size()), ' ') + amount;
  return fit(code, 4) + fit(name, 20) + fit(type, 1) + a + fit(date, 6) + fit(note, 30);
}

void BindTestFields(EditorContext& ctx, std::string* record) {
  ctx.RecordImage = record;
  // Each start is the previous start plus the previous width, and 39 + 30 - 1 gives the record
  // length 68. Index 0 is unused. These numbers must agree with the widths in TestRecord.
  const int starts[9] = {0, 1, 5, 25, 26, 33, 35, 37, 39};
  const int widths[9] = {0, 4, 20, 1, 7, 2, 2, 2, 30};
  for (int i = 1; i <= 8; ++i) ctx.BindField(i, starts[i], widths[i]);
}

void TestProgram::OnInit(EditorContext& ctx) {
  ctx.HookResult = kHookAccept;
  ctx.MaxFields = 10;
  // Runs last, so a test can override the settings above.
  if (on_init) on_init(ctx);
}

void TestProgram::OnOpenFiles(EditorContext& ctx) {
  ctx.HookResult = kHookAccept;
  // The context keeps a pointer to the file's buffer, so the file must outlive its use there.
  if (file_) BindTestFields(ctx, &file_->buffer);
}

void TestProgram::OnFileOperation(EditorContext& ctx) {
  if (on_file_operation) {
    on_file_operation(ctx);
    return;
  }
  // Without a replacement routine, file_ must not be null.
  file_->Operate(ctx.frame.data);
}

void TestProgram::ProgramHook(EditorContext& ctx) {
  ctx.HookResult = kHookAccept;
  // Calls made with no event code in HookCode are counted; the others are kept in the order they
  // came.
  if (ctx.HookCode == kHooksEnabled || ctx.HookCode == 0)
    ++direct_hook_calls;
  else
    hook_codes.push_back(ctx.HookCode);
  // Runs after HookResult is set to accept, so a test can refuse instead.
  if (on_hook) on_hook(ctx);
}

void TestProgram::OnBeforeInsert(EditorContext& ctx) { ++inserts; }
void TestProgram::OnBeforeUpdate(EditorContext& ctx) { ++updates; }
void TestProgram::OnBeforeDelete(EditorContext& ctx) { ++deletes; }

}  // namespace forms::testing
