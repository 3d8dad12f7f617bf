/*
 * Asks the operator what to rebuild and leaves the answers in the shared Reindex, where the
 * rebuild driver reads them. The method question sets the check and select flags and may lead to
 * the module list, which changes the control file name. When select is set, the driver calls the
 * file grid, which needs the slot table already filled and sets the reindex and purge marks on its
 * slots. After F9 those marks are spread over slots of the same data file; after Esc the cancel
 * flag tells the driver to rebuild nothing.
 */
#include "utilities/idxbuild/idxbuild_screens.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "frame/console_helpers.h"
#include "frame/data_access.h"
#include "frame/suite_config.h"
#include "forms/list_chooser.h"
#include "platform/console/keys.h"
#include "platform/editing/key_input.h"
#include "platform/runtime/screen_services.h"
#include "platform/text/text.h"
#include "utilities/idxbuild/idxbuild_files.h"

namespace utilities::idxbuild {
namespace {

namespace keys = platform::keys;
namespace ix = platform::index;

constexpr int kMethodRow = 5;
constexpr int kGridFirstRow = 5;
constexpr int kGridNameWidth = 12;
// One blank on each side of a name of kGridNameWidth: 1 + 12 + 1.
constexpr int kSelectorWidth = 14;
constexpr int kGridHelpRow = 23;
constexpr int kGridHelpColumn = 21;
constexpr int kFreeMemoryRow = 2;
constexpr int kBottomRow = 25;
const frame::ColourPair kGridColour{7, 0};
const frame::ColourPair kSelectorColour{0, 7};
constexpr char kCtrlF = 6;

// The chooser's window and list (method 4).
constexpr int kModuleTop = 5, kModuleLeft = 11, kModuleWidth = 58, kModuleHeight = 14;
constexpr int kModuleItemWidth = 25, kModuleFirstRow = 7, kModuleRows = 10;

void Print(frame::Frame& f, int row, std::string_view text) {
  f.console->Write(row, 1, text, frame::NormalPair(f).attr());
}

// The whole name is compared, so a run with any other control file gets the menu of three methods.
bool MethodFourOffered(const frame::Frame& f) { return f.chain.SortDataFile == kDefaultControlFile; }

// The name as the grid shows it.
std::string NameOf(const ix::KeySlot& slot) { return PlainDataFileName(slot).substr(0, kGridNameWidth); }

// ----- the selection grid ----------------------------------------------------

enum class GridKey { kF9, kEsc, kEnter, kMinus, kLeft, kRight, kUp, kDown };

long HostMemoryFreeMiB() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), page_size = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for a figure it cannot supply; that shows as 0 rather than as a negative
  // size.
  if (pages < 0 || page_size < 0) return 0;
  // The product is taken in long long before the division, so it cannot overflow where long has 32
  // bits. 262144 pages of 4096 bytes give 1024.
  return static_cast<long>(static_cast<long long>(pages) * page_size / (1024 * 1024));
}

// The memory figures of the run: what the allocator holds free for this
// program (KiB), and the host's free memory (MiB).
void ShowFreeMemory(frame::Frame& f) {
  // fordblks counts the free bytes inside the allocator's own heap, not memory the host could
  // still give.
  const struct mallinfo2 info = ::mallinfo2();
  f.console->Write(kFreeMemoryRow, 1, FreeMemoryText(static_cast<long>(info.fordblks / 1024), HostMemoryFreeMiB()),
                   frame::NormalPair(f).attr());
}

// Reads keys until one the grid handles; the keypad digits and Space and
// Backspace stand for the arrows on the way, Ctrl-F shows the memory.
GridKey SelectionKeyInput(Reindex& r) {
  frame::Frame& f = r.frame;
  static const std::map<std::string, GridKey> kKeys = {
      {keys::F(9), GridKey::kF9},      {keys::kEsc, GridKey::kEsc},     {keys::kEnter, GridKey::kEnter},
      {"-", GridKey::kMinus},          {keys::kLeft, GridKey::kLeft},   {keys::kRight, GridKey::kRight},
      {keys::kUp, GridKey::kUp},       {keys::kDown, GridKey::kDown},   {" ", GridKey::kRight},
      {keys::kBackspace, GridKey::kLeft}, {"4", GridKey::kLeft},       {"6", GridKey::kRight},
      {"8", GridKey::kUp},             {"2", GridKey::kDown},
  };
  for (;;) {
    const std::string key = f.console->WaitKey();
    if (key == std::string(1, kCtrlF)) {
      ShowFreeMemory(f);
      continue;
    }
    if (const auto it = kKeys.find(key); it != kKeys.end()) {
      // Written on each key the grid handles, so a cancel left from an earlier pass is cleared by
      // the next arrow or Enter.
      r.cancelled = it->second == GridKey::kEsc;
      return it->second;
    }
  }
}

// The grid numbers slots from 1 while the table counts from 0, hence the n - 1 at each access. The
// count is taken once at construction, so the table must not change size while a Grid is in use.
class Grid {
 public:
  explicit Grid(Reindex& r) : r_(r), f_(r.frame), count_(static_cast<int>(r.slots.size())) {}

  void Draw() {
    for (int n = 1; n <= count_; ++n) {
      ix::KeySlot& slot = r_.slots[static_cast<std::size_t>(n - 1)];
      // Marks of an earlier pass are wiped here, so Draw has to come before Run; called later it
      // would lose the operator's choices.
      slot.reindex_mark = slot.purge_mark = false;
      const GridPlace p = GridPlaceOf(n);
      f_.console->Write(p.row, p.column, NameOf(slot), kGridColour.attr());
    }
  }

  // The selector loop, until F9 or Esc; true after F9.
  bool Run() {
    int current = 1;
    for (;;) {
      ShowSelector(current);
      const GridKey key = SelectionKeyInput(r_);
      // F9 and Esc are taken out before Toggle, which therefore sees just marking and moving keys.
      if (key == GridKey::kEsc) return false;
      if (key == GridKey::kF9) return true;
      const int next = Toggle(current, key);
      // With a single slot each move wraps back to it; the selector then stays and is repainted on
      // the next turn.
      if (next != current) {
        Unselect(current);
        current = next;
      }
    }
  }

 private:
  void ShowSelector(int n) {
    // With an empty table current is still 1, which is past count_: nothing is painted, and F9 and
    // Esc still end the loop.
    if (n < 1 || n > count_) return;
    const GridPlace p = GridPlaceOf(n);
    std::string text = " " + NameOf(r_.slots[static_cast<std::size_t>(n - 1)]);
    text.resize(kSelectorWidth, ' ');
    // The bar starts one column left of the name and covers 14 cells. The mark stands two and
    // three columns left of the name, so moving the bar never erases it.
    f_.console->Write(p.row, p.column - 1, text, kSelectorColour.attr());
  }

  void Unselect(int n) {
    if (n < 1 || n > count_) return;
    const GridPlace p = GridPlaceOf(n);
    const std::uint8_t normal = frame::NormalPair(f_).attr();
    // The blanks remove the whole bar first, since the name alone would leave its edge cells in
    // the selector colour.
    f_.console->Write(p.row, p.column - 1, std::string(kSelectorWidth, ' '), normal);
    f_.console->Write(p.row, p.column, NameOf(r_.slots[static_cast<std::size_t>(n - 1)]), normal);
  }

  // Marks (Enter, "-") and moves; the slot the selector goes to.
  int Toggle(int n, GridKey key) {
    // Without this the marking branch would index an empty table, as the selector starts at 1.
    if (count_ == 0) return n;
    if (key == GridKey::kEnter || key == GridKey::kMinus) {
      ix::KeySlot& slot = r_.slots[static_cast<std::size_t>(n - 1)];
      std::string mark = key == GridKey::kEnter ? "-\x10" : "-\xaf";
      if (key == GridKey::kMinus) slot.purge_mark = !slot.purge_mark;
      // Both keys flip the reindex mark, so either one also unmarks. "-" on an unmarked slot sets
      // both marks; "-" on a slot marked with Enter clears both, because the purge mark just set
      // is dropped below. A purge mark thus never stands without a reindex mark.
      slot.reindex_mark = !slot.reindex_mark;
      if (!slot.reindex_mark) {
        slot.purge_mark = false;
        mark = "  ";
      }
      const GridPlace p = GridPlaceOf(n);
      f_.console->Write(p.row, p.column - 3, mark, kGridColour.attr());
      // Marking moves on to the next slot, so a run of files can be marked by repeating one key.
      key = GridKey::kRight;
    }
    int next = n;
    if (key == GridKey::kUp) next = n - 4;
    if (key == GridKey::kDown) next = n + 4;
    if (key == GridKey::kLeft) next = n - 1;
    if (key == GridKey::kRight) next = n + 1;
    // Wrapping goes to the last or first slot, not to the same column. With 10 slots, up from 3
    // gives -1 and lands on 10; down from 8 gives 12 and lands on 1.
    if (next < 1) next = count_;
    if (next > count_) next = 1;
    return next;
  }

  Reindex& r_;
  frame::Frame& f_;
  int count_;
};

}  // namespace

GridPlace GridPlaceOf(int n) {
  static constexpr int kColumns[] = {9, 26, 43, 60};
  // Four names to a row, filled from left to right: n = 6 gives row 5 + 5 / 4 = 6 and column 26. n
  // must be at least 1, as 0 would index before the array. The columns lie 17 apart, room for the
  // mark, the 14-cell bar and a gap.
  return GridPlace{kGridFirstRow + (n - 1) / 4, kColumns[(n - 1) % 4]};
}

std::string FreeMemoryText(long first, long second) {
  const auto figure = [](long n) {
    // The limit of six digits keeps a figure within seven characters with its comma; a longer one
    // would make the padding length below wrap round to a huge value. 512 becomes four blanks and
    // "512", 1000 becomes two blanks and "1,000". The fixed width also lets a new figure cover the
    // old one.
    std::string digits = std::to_string(std::clamp(n, 0L, 999999L));
    if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
    return std::string(7 - digits.size(), ' ') + digits;
  };
  return " " + figure(first) + "  " + figure(second) + " ";
}

char ReadAnswerKey(frame::Frame& f, char default_answer, const std::string& allowed) {
  // Keys typed ahead are thrown away, so they cannot answer a question not yet seen.
  f.console->FlushKeys();
  // The answer is shown where the caller left the cursor, so the caller must place it before the
  // call.
  const int row = f.console->CursorRow(), column = f.console->CursorCol();
  char answer = default_answer;
  const std::uint8_t attr = f.current_colour.attr();
  for (;;) {
    f.console->Write(row, column, std::string(1, answer), attr);
    f.console->SetCursor(row, column);
    f.console->ShowCursor(true);
    const std::string key = f.console->WaitKey();
    if (key == keys::kEsc) {
      answer = kAnswerEsc;
      break;
    }
    if (key == keys::kEnter) break;
    // Letters are compared in upper case, so allowed has to list capitals. Keys whose text is
    // longer than one byte, such as function keys, become '\0' and just beep.
    const char c = key.size() == 1 ? platform::text::UpperAscii(key[0]) : '\0';
    if (c != '\0' && allowed.find(c) != std::string::npos) {
      // An allowed key changes the answer on display; it is Enter that accepts it, so the operator
      // can still correct it.
      answer = c;
    } else {
      f.console->Beep();
    }
  }
  f.console->ShowCursor(false);
  return answer;
}

void ChooseReindexMethod(Reindex& r) {
  frame::Frame& f = r.frame;
  if (f.chain.StartMode == "AUTO") {
    // An unattended start asks nothing and leaves answer and select as the caller set them.
    r.check_opens = false;
    return;
  }
  const bool four = MethodFourOffered(f);
  std::vector<std::string> lines = {
      "You have the option to recreate the file indexes " + std::string(four ? "4" : "3") + " different ways.",
      "",
      "1.  Recreate the index for every file used by this module.  This is",
      "    the safest way to re-index your files, but it can take a long time.",
      "",
      "2.  Recreate the file indexes only in those cases where it appears that the",
      "    indexes have been corrupted by computer failure.  This is usually much",
      "    faster but it is possible that a file that needs re-indexing may not",
      "    appear to be corrupt.",
      "",
      "3.  Recreate the index for only the files you select.  Use this option ",
      "    ONLY IF YOU KNOW WHICH INDEXES NEED RECREATING or you wish to purge ",
      "    files during indexing.",
  };
  if (four) {
    lines.push_back("");
    lines.push_back("4.  Choose the Zanto module to index.");
  }
  lines.push_back("");
  lines.push_back("");
  frame::NormalColour(f);
  int row = kMethodRow;
  for (const std::string& line : lines) Print(f, row++, line);
  const std::string question = "    Which method should be used to recreate your file indexes? (1, 2" +
                               std::string(four ? ", 3 or 4) " : " or 3) ");
  Print(f, row, question);
  // The text starts in column 1, so this is the first cell after it, where ReadAnswerKey shows the
  // answer.
  f.console->SetCursor(row, static_cast<int>(question.size()) + 1);
  r.answer = ReadAnswerKey(f, '1', four ? "1234" : "123");
  Print(f, row, std::string(79, ' '));

  r.check_opens = r.answer == '2';
  // Has to come before ChooseModule, which turns select on itself; assigned afterwards, it would
  // be cleared again for answer 4.
  r.select = r.answer == '3';
  if (r.answer == '4' && four) ChooseModule(r);
  if (r.answer < '1' || r.answer > '4') return;
  platform::RowMessageService(*f.console, kBottomRow,
                              "Reading reindex control file " + f.chain.SortDataFile + " ...",
                              frame::NormalPair(f).attr());
  f.console->Present();
}

std::vector<std::string> InstalledModules(const frame::Frame& f) {
  const auto& flags = f.chain.ModuleFlags;
  const std::string& config = f.chain.SuiteConfig;
  namespace sc = frame::suite_config;
  // Each line must begin with its two-letter code: ChooseModule cuts it off to form the control
  // file name. The order here is the order on screen, and module_choice is a position among the
  // installed ones, not in this table.
  const std::pair<bool, const char*> modules[] = {
      {flags[frame::kModulePB] != 0, "PB  Production Billing"},
      {flags[frame::kModuleMB] != 0, "MB  Media Billing"},
      {flags[frame::kModuleAR] != 0, "AR  Accounts Receivable"},
      {flags[frame::kModuleTH] != 0, "TH  Time History"},
      {flags[frame::kModulePR] != 0, "PR  Profit Reporting"},
      {flags[frame::kModuleAP] != 0, "AP  Accounts Payable"},
      {flags[frame::kModuleGL] != 0, "GL  General Ledger"},
      {sc::CharAt(config, sc::kJobTicketModule) == "1", "JT  Job Trafficking"},
      {sc::CharAt(config, sc::kMoModule) == "1", "MO  Media Ordering"},
      {sc::CharAt(config, sc::kJobEstimateModule) == "1", "JE  Job Estimating"},
      {sc::CharAt(config, sc::kCbModule) == "1", "CB  Checkbook Manager"},
  };
  std::vector<std::string> list;
  for (const auto& [installed, line] : modules) {
    if (installed) list.emplace_back(line);
  }
  return list;
}

void ChooseModule(Reindex& r) {
  frame::Frame& f = r.frame;
  const auto& wc = f.chain.WindowColours;
  platform::WindowService(*f.console, {.colour = platform::WindowColour::Pair(wc[0], wc[1]), .top = kModuleTop,
                                       .left = kModuleLeft, .width = kModuleWidth, .height = kModuleHeight});
  const std::vector<std::string> modules = InstalledModules(f);
  if (modules.empty()) return;  // the default control file, as method 1
  forms::ChooserArgs a;
  a.colour_a_fg = wc[0];
  a.colour_a_bg = wc[1];
  a.colour_b_fg = wc[2];
  a.colour_b_bg = wc[3];
  a.top = kModuleTop;
  a.left = kModuleLeft;
  a.width = kModuleWidth;
  a.height = kModuleHeight;
  a.item_width = kModuleItemWidth;
  a.first_row = kModuleFirstRow;
  a.rows = kModuleRows;
  const int count = static_cast<int>(modules.size());
  // The count goes in negated while an earlier choice still fits the list: 5 modules and choice 3
  // give -5, choice 0 gives 5.
  a.count = r.module_choice > 0 && r.module_choice <= count ? -count : count;
  // The chooser's lists count from 1: an unused blank stands at index 0, and selected gets one
  // extra element to match.
  a.items.assign(1, std::string());
  a.items.insert(a.items.end(), modules.begin(), modules.end());
  a.current = r.module_choice;
  a.mode = 1;
  a.selected.assign(static_cast<std::size_t>(count) + 1, 0);
  platform::editing::KeyInput input(*f.console);
  forms::ChooseFromList(input, a, forms::ChooserKeyHookNone);
  // A position outside the list means nothing was chosen, and the answer then becomes Esc.
  if (a.current >= 1 && a.current <= count) {
    r.module_choice = a.current;
    const std::string& code = modules[static_cast<std::size_t>(a.current - 1)];
    // Just the first two characters change: "GL  General Ledger" puts GL before the rest of the
    // present name. That name needs at least two characters, or substr throws.
    f.chain.SortDataFile = code.substr(0, 2) + f.chain.SortDataFile.substr(2);
    // A module choice leads on to the file grid, as method 3 does.
    r.select = true;
    r.last_pass = false;
    r.restore_default = true;
  } else {
    r.answer = kAnswerEsc;
    r.restore_default = false;
  }
}

void FileSelectionScreen(Reindex& r) {
  frame::Frame& f = r.frame;
  frame::ScreenHeader(f);
  f.console->ShowCursor(false);
  frame::SetColour(f, kGridColour);
  Grid grid(r);
  grid.Draw();
  platform::RowMessageService(*f.console, kBottomRow,
                              "<F9> = Start    \x1b\x18\x19\x1a = Move selector    - or <Enter> = Select/unselect",
                              kGridColour.attr());
  f.console->Write(kGridHelpRow, kGridHelpColumn, "(Use - to select for purge AND reindex)", kGridColour.attr());
  // After Esc the marks stay unlinked, which does no harm because ReindexFiles returns on the
  // cancel flag.
  if (grid.Run()) {
    LinkDuplicateNames(r.slots);
    frame::NormalColour(f);
  }
}

void LinkDuplicateNames(ix::KeySlotTable& slots) {
  // Two passes are needed, since a mark on a later slot must also reach earlier ones. If slots 2
  // and 9 name the same file and 9 is marked for purge, both end up with both marks.
  // ReindexOneFile tests the mark of the slot it is given, so without this the file could be
  // passed over. Names are compared in full, not cut to the grid's width.
  std::map<std::string, std::pair<bool, bool>> marks;  // name -> reindex, purge
  for (const ix::KeySlot& s : slots) {
    auto& m = marks[PlainDataFileName(s)];
    m.first = m.first || s.reindex_mark;
    m.second = m.second || s.purge_mark;
  }
  for (ix::KeySlot& s : slots) {
    const auto& m = marks[PlainDataFileName(s)];
    s.reindex_mark = s.reindex_mark || m.first;
    s.purge_mark = s.purge_mark || m.second;
  }
}

}  // namespace utilities::idxbuild
