// The ollindra-lab program: everything but this lives in the ollindra_lab
// library, so the tests run the same commands over string streams.
#include <cstring>
#include <iostream>

#include "OllindraVersion.h"

#include "app/lab/Lab.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "ollindra-lab " OLLINDRA_VERSION_STRING "\n";
    return 0;
  }
  std::ios::sync_with_stdio(false);
  const int code = ollindra::lab::RunLab(argc, argv, std::cout, std::cerr);
  std::cout.flush();
  return code;
}
