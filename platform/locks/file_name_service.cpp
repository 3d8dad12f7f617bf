#include "platform/locks/file_name_service.h"

namespace platform {
namespace {

void UpperCaseLetters(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

void FileNameService(std::string& name, std::string& second_name, std::string_view company_code) {
  UpperCaseLetters(name);
  UpperCaseLetters(second_name);
}

}  // namespace platform
