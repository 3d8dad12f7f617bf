// Deleting and renaming files by their DOS names. Statuses, never throws.
#pragma once

#include <string_view>

namespace platform {

// 0 when the file was deleted; else a DOS-style code (2 not found, 3 path
// not found, 5 access denied).
int DeleteFile(std::string_view dos_name);

// Rename from over to, replacing an existing to in one step (readers see
// the old file or the new one, never none), then sync the directory.
// 0 or a DOS-style code (2 from missing, 3 path not found, 5 access denied,
// 17 not on the same file system).
int RenameReplacing(std::string_view from_dos_name, std::string_view to_dos_name);

// Sync the directory that holds host_path, so a rename or create in it
// survives a crash. Errors are ignored (some file systems refuse).
void SyncDirectoryOf(std::string_view host_path);

}  // namespace platform
