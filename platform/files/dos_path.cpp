#include "platform/files/dos_path.h"

#include <filesystem>
#include <system_error>

#include "platform/text/text.h"

namespace platform {
namespace {

bool AllLettersOrDigits(std::string_view s) {
  for (char c : s) {
    if (!text::IsAsciiLetterOrDigit(c)) return false;
  }
  return true;
}

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// Absolute and lexically normal; symbolic links in the part that exists
// are followed, so a link inside the directory cannot lead out of it.
std::filesystem::path Resolved(std::string_view p) {
  std::error_code ec;
  std::filesystem::path path{std::string(p)};
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return {};
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
  if (ec) resolved = absolute;
  return resolved.lexically_normal();
}

}  // namespace

std::string HostPath(std::string_view dos_name) {
  if (HasDrivePrefix(dos_name)) dos_name.remove_prefix(2);
  std::string host(dos_name);
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

bool IsSafeBaseName(std::string_view name, int max_len) {
  return !name.empty() && static_cast<int>(name.size()) <= max_len && AllLettersOrDigits(name);
}

bool IsSafeFileName(std::string_view name, int max_len) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsSafeBaseName(name, max_len);
  const std::string_view extension = name.substr(dot + 1);
  return IsSafeBaseName(name.substr(0, dot), max_len) && IsSafeBaseName(extension, 3);
}

bool PathStaysInside(std::string_view host_path, std::string_view directory) {
  if (host_path.empty() || directory.empty()) return false;
  if (host_path.find('\0') != std::string_view::npos) return false;
  const std::filesystem::path dir = Resolved(directory);
  const std::filesystem::path path = Resolved(host_path);
  if (dir.empty() || path.empty()) return false;
  // Compare whole components: "/data2" is not inside "/data".
  auto d = dir.begin();
  auto p = path.begin();
  for (; d != dir.end(); ++d, ++p) {
    if (d->empty()) continue;  // the trailing "" of a path ending in "/"
    if (p == path.end() || *d != *p) return false;
  }
  return true;
}

}  // namespace platform
