// CATLIST: prints the billing category list.
#include "lists/catlist/category_list.h"

int main() {
  lists::catlist::CategoryList program;
  frame::Frame f;
  return lists::RunListProgram(f, program);
}
