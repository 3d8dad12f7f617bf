// CLILABEL: prints the client mailing labels.
#include "lists/clilabel/client_labels.h"

int main() {
  lists::clilabel::ClientLabels program;
  frame::Frame f;
  return lists::RunListProgram(f, program);
}
