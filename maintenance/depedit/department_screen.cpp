#include "maintenance/depedit/department_screen.h"

namespace maintenance::depedit {

// Title, template rows 3 to 24, then the field table.
const char* const kDepartmentScreen =
    "Department Records\n"
    " \n"
    " \n"
    " \n"
    " \n"
    "                Department code   ___\n"
    " \n"
    "                Department name   _________________________\n"
    " \n"
    "                Default employee  ___\n"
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
    "3\n"
    "0,1,3,7,35,1,0,1,0,1\n"
    "\n"
    ",,\n"
    "0,1,25,9,35,1,0,0,0,0\n"
    "\n"
    ",,\n"
    "0,1,3,11,35,1,0,1,1,1\n"
    "\n"
    ",,\n";

}  // namespace maintenance::depedit
