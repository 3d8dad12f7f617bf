// DOS file names as the programs form them, mapped to host paths, and the
// checks that keep operator-typed names inside the directory they are meant
// for.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host path of a DOS name: a leading drive ("C:") is dropped, "\" becomes
// "/", the name is otherwise kept byte for byte (capitals stay capitals: no
// case folding). A relative name stays relative, so the host resolves it
// against the current directory like DOS did.
std::string HostPath(std::string_view dos_name);

// A name no host path can stand for: empty, or holding a NUL byte.
inline bool BadFileName(std::string_view dos_name) {
  return dos_name.empty() || dos_name.find('\0') != std::string_view::npos;
}

// An operator-typed base name: 1 to max_len ASCII letters and digits, and
// nothing else (no dot, no separator, no drive, no blank).
bool IsSafeBaseName(std::string_view name, int max_len = 8);

// An operator-typed file name: a safe base name of 1 to max_len characters,
// optionally followed by "." and an extension of 1 to 3 letters and digits.
bool IsSafeFileName(std::string_view name, int max_len = 8);

// True when host_path, resolved lexically against the current directory
// (".", ".." and repeated "/" folded; symbolic links of the existing part
// followed), lies inside directory or is the directory itself.
bool PathStaysInside(std::string_view host_path, std::string_view directory);

}  // namespace platform
