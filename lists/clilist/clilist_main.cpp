// CLILIST: prints the client list.
#include "lists/clilist/client_list.h"

int main() {
  lists::clilist::ClientList program;
  frame::Frame f;
  return lists::RunListProgram(f, program);
}
