// The ollindra-lab program: everything but this lives in the ollindra_lab
// library, so the tests run the same commands over string streams.
#include <iostream>

#include "app/lab/Lab.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const int code = ollindra::lab::RunLab(argc, argv, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
