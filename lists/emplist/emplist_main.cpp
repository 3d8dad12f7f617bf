// EMPLIST: prints the employee list.
#include "lists/emplist/employee_list.h"

int main() {
  lists::emplist::EmployeeList program;
  frame::Frame f;
  return lists::RunListProgram(f, program);
}
