// democompany DIR: writes the demo company's data directory.
#include <cstdio>
#include <string>

#include "tools/demo_company.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: democompany DIR\n");
    return 2;
  }
  const std::string error = tools::WriteDemoCompany(argv[1]);
  if (!error.empty()) {
    std::fprintf(stderr, "democompany: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
