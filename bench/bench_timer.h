// A small timer loop: run a measured step several times and keep the median,
// so one slow repetition (a page-cache flush, a scheduler hiccup) does not
// decide the figure.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Seconds taken by one call of `step`.
double SecondsOf(const std::function<void()>& step);

// The median of `values` (the mean of the middle two for an even count).
double Median(std::vector<double> values);

// Runs `step` `repetitions` times; each run reports how many operations it
// did. Returns the median of the per-operation times in nanoseconds.
double MedianNanosPerOp(int repetitions, const std::function<long()>& step);

}  // namespace bench
