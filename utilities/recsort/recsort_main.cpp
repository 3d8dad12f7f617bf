// RECSORT: sorts the records a report selected into the sorted key file.
#include "utilities/recsort/recsort.h"

int main() {
  utilities::recsort::RecordSort program;
  return utilities::recsort::RunRecordSort(program);
}
