// pafbuild DESCRIPTION DIRECTORY: writes the database a description file describes.
#include <fstream>
#include <iostream>
#include <sstream>

#include "builder/paf_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pafbuild DESCRIPTION DIRECTORY\n";
    // Exit status 2 means wrong usage, while 1 further down means a failed read or build.
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "pafbuild: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  // An empty file sets the failbit of text here, yet text.str() still gives the empty string to
  // parse.
  text << in.rdbuf();
  try {
    pafbuild::buildDatabase(text.str(), argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "pafbuild: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
