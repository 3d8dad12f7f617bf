/*
 * Thin adapters that pass the caller's names on to the platform's services and keep no state of
 * their own.
 */
#include "frame/file_access.h"

#include "frame/frame.h"
#include "platform/files/file_exists.h"
#include "platform/locks/file_name_service.h"

namespace frame {

void MakeFileName(Frame& f, std::string& second_name) {
  platform::FileNameService(f.data.file_name, second_name, f.CompanyCode);
}

int FileExists(std::string_view name) {
  // Drops one character 0 at most.
  if (!name.empty() && name.back() == '\0') name.remove_suffix(1);
  return platform::FileExists(name);
}

}  // namespace frame
