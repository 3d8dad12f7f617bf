// DEPLIST: prints the department list.
#include "lists/deplist/department_list.h"

int main() {
  lists::deplist::DepartmentList program;
  frame::Frame f;
  return lists::RunListProgram(f, program);
}
