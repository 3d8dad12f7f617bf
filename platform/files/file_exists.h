// Whether a file exists and can be opened for reading.
#pragma once

#include <string_view>

namespace platform {

// 0 when the file named by the DOS name exists and opens for reading (the
// handle is closed again at once); otherwise a DOS-style code: 2 file not
// found, 3 path not found, 5 access denied (also for a directory), 4 no
// handle left, 31 anything else. The name is taken as it stands: no final
// NUL is needed, and a name holding a NUL byte is "file not found".
int FileExists(std::string_view dos_name);

}  // namespace platform
