// The network's file service, called by the utilities once a file they
// made, renamed or are about to delete is complete: the file, named with a
// final byte 0, is made whole on the shared disk (its data and its
// directory entry synced), so that the other workstations read all of it.
#pragma once

#include <string_view>

namespace platform {

// status: 0 done, else a DOS-style code (2 the file is not there, 5 access
// denied, ...). A name without its final byte 0 is taken as it stands.
void NetFileService(std::string_view name, int& status);

}  // namespace platform
