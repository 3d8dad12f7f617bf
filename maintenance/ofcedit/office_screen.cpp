#include "maintenance/ofcedit/office_screen.h"

namespace maintenance::ofcedit {

// Title, template rows 3 to 24, then the field table.
const char* const kOfficeScreen =
    "Office Records\n"
    " \n"
    " \n"
    " \n"
    " \n"
    "                Office code       ____\n"
    " \n"
    "                Office name       ______________________________\n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    " \n"
    "$$END\n"
    "2\n"
    "0,1,4,7,35,1,0,1,1,1\n"
    "\n"
    ",,\n"
    "0,1,30,9,35,1,0,0,0,0\n"
    "\n"
    ",,\n";

}  // namespace maintenance::ofcedit
