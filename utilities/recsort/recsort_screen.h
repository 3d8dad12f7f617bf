// What the record sort shows while it works: a banner on row 10 naming the
// step (READING, SORTING, WRITING, MERGING, CREATING OUTPUT FILE), the line
// "Sorting N records." on row 12, and a refusal on row 25. The screen is
// not cleared: banners overwrite one another and the row-12 line stays.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/frame.h"

namespace utilities::recsort {

// The banner: " WORD " from column int(40 - len/2) of row 10, blinking black
// on white; the colours then return to 7 on 0.
void ShowSortBanner(frame::Frame& f, std::string_view word);

// "Sorting N records." centred on row 12 (the column rounded, halves to
// even).
void ShowRecordCount(frame::Frame& f, std::int64_t records);

// Why the sort was refused, on row 25 (cut to the line), shown at once.
void ShowRefusal(frame::Frame& f, std::string_view message);

}  // namespace utilities::recsort
