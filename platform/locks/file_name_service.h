// The run-time FileNameService that programs hand their file names to.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Rewrites both names by upper-casing their ASCII letters; nothing else
// changes (a leading "*", directory parts and extensions stay). The company
// code is accepted for the callers' sake and not used: every company keeps
// its data in its own data directory.
void FileNameService(std::string& name, std::string& second_name, std::string_view company_code);

}  // namespace platform
