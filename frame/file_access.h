// File names and the existence test, as the programs use them.
#pragma once

#include <string>
#include <string_view>


namespace frame {

struct Frame;

// Hands data.file_name, a second name and the CompanyCode to FileNameService,
// which rewrites both in place (it upper-cases their letters; nothing else).
void MakeFileName(Frame& f, std::string& second_name);

// 0 when the named file exists and can be opened for reading, else the DOS
// error code (2 not found, 3 path not found, 5 access denied ...). The name
// is taken as it stands: no trailing character 0 is needed (one that a
// caller still appends is dropped rather than looked up as part of the name).
int FileExists(std::string_view name);

}  // namespace frame
