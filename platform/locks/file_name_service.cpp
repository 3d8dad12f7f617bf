/*
 * Upper-cases two file names in place, leaving the result in the caller's own strings.
 */
#include "platform/locks/file_name_service.h"

#include "platform/text/text.h"

namespace platform {

void FileNameService(std::string& name, std::string& second_name, std::string_view company_code) {
  text::UpperAsciiInPlace(name);
  text::UpperAsciiInPlace(second_name);
}

}  // namespace platform
