/*
 * Times a step on the steady clock, turns each run into nanoseconds per operation and takes the
 * median of the runs.
 */
#include "bench/bench_timer.h"

#include <algorithm>

namespace bench {

double SecondsOf(const std::function<void()>& step) {
  auto start = std::chrono::steady_clock::now();
  step();
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double MedianNanosPerOp(int repetitions, const std::function<long()>& step) {
  std::vector<double> per_op;
  for (int i = 0; i < repetitions; ++i) {
    long ops = 0;
    double seconds = SecondsOf([&] { ops = step(); });
    // A run that reports no operations is left out; when none is left, Median returns 0 for the
    // empty list.
    if (ops > 0) per_op.push_back(seconds * 1e9 / static_cast<double>(ops));
  }
  return Median(per_op);
}

}  // namespace bench
