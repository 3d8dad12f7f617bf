// IDXBUILD: rebuilds the index files of the data files a reindex control
// file lists.
#include "utilities/idxbuild/idxbuild.h"

int main() {
  utilities::idxbuild::Reindex program;
  return utilities::idxbuild::RunIdxbuild(program);
}
