// The answers of a client list run, as RPTOPTS leaves them in
// ReportAnswers, and the selection they make:
//   1      list kind: "A" one line a client; "C" the full block, with the
//          tax legend when position 3 asks for it; any other the full block
//          without the legend
//   2      order: "C" client code (the CLIENT file), any other the order the
//          record sort left for the run
//   3      "Y": the tax legend at the foot of every page ("C" lists only)
//   4      "Y": every special rate; otherwise one notice line
//   5-8    client code from, 9-12 thru
//   13-17  name from, 18-22 thru: the first five characters of the name
//   23     output: "S" the screen, any other the printer
#pragma once

#include <string>
#include <string_view>

namespace lists::clilist {

// The upper bound that stands for "no upper bound": one character 255,
// above any text that does not begin with it.
inline const std::string kNoUpperBound(1, '\xff');

struct ClientListOptions {
  bool no_range = true;     // positions 5 to 22 all blanks
  std::string range_line;   // centred in 131 columns
  bool screen = false;      // else the printer
  bool short_list = false;  // list kind "A"
  bool code_order = true;   // order "C"
  bool tax_legend = false;  // list kind "C" and position 3 "Y"
  bool rates_detail = false;
  std::string code_from, code_thru;  // 4 characters; thru may be kNoUpperBound
  std::string name_from, name_thru;  // 5 characters, upper case; thru may be kNoUpperBound
};

// ParseClientListOptions. Positions past the end of the answers read as
// blanks. A blank thru bound takes the from bound when that is given, else
// it is no upper bound; the name bounds are upper-cased.
ClientListOptions ParseClientListOptions(std::string_view answers);

// The selection test of one client: its code within the code bounds and
// the first five characters of its name, upper-cased, within the name
// bounds (byte order; a text that begins a longer one is the smaller).
bool ClientInRange(const ClientListOptions& options, std::string_view client_code, std::string_view client_name);

}  // namespace lists::clilist
