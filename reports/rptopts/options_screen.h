// The report options' own screen definition: the five output options on
// one template line, and their help texts.
#pragma once

#include <array>

namespace reports {

// The definition text (forms/screen_definition.h), fields 1 to 5: device,
// copies, printer, banner and form, all on row 21, on the one long line of
// its template (line 19), which a report definition's last screen carries
// in place of its own line 19.
extern const char* const kOptionsScreenDefinition;

// The help texts of the five option fields, each line followed by CR LF.
extern const std::array<const char*, 5> kOptionHelpTexts;

}  // namespace reports
