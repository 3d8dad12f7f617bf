// The rebuild's three screens: the method question with its one-key answer
// field, the module chooser of method 4 and the file selection grid of
// methods 3 and 4. They set the state words of the run (answer, method
// flags, control file name, marks, cancelled); none touches a data file.
#pragma once

#include <string>
#include <vector>

#include "platform/index/key_slot.h"
#include "utilities/idxbuild/idxbuild.h"

namespace utilities::idxbuild {

// The method question; under StartMode "AUTO" nothing is asked (method 1).
void ChooseReindexMethod(Reindex& r);

// The one-key answer field at the cursor: the default shown, a key among
// `allowed` (upper-cased) shown in its place, Enter accepts, Esc answers
// kAnswerEsc, any other key beeps.
char ReadAnswerKey(frame::Frame& f, char default_answer, const std::string& allowed);

// The installed modules, each "PB  Production Billing" and so on, in the
// chooser's order.
std::vector<std::string> InstalledModules(const frame::Frame& f);

// Method 4: the module chooser; a module chosen names its control file.
void ChooseModule(Reindex& r);

// Methods 3 and 4: the grid of the table's slots, marks set with Enter
// (reindex) and "-" (purge and reindex); F9 starts, Esc cancels.
void FileSelectionScreen(Reindex& r);

// Slot n's (1-based) place in the grid: row 5 + (n - 1) \ 4, name columns
// 9, 26, 43, 60.
struct GridPlace {
  int row;
  int column;
};
GridPlace GridPlaceOf(int n);

// Marks of any of a file's slots reach the file's every slot (its main
// slot among them); marks are only added.
void LinkDuplicateNames(platform::index::KeySlotTable& slots);

// " ###,###  ###,### ": two memory figures (each up to 999,999).
std::string FreeMemoryText(long first, long second);

}  // namespace utilities::idxbuild
