// readme_to_man README OUTPUT PROGRAM VERSION SUMMARY SECTION...: writes the
// manual page made from the README's sections (see readme_man_page.h).
// Exits with 1 and a message when the README cannot be read, lacks a
// section, or the page cannot be written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "packaging/readme_man_page.h"

int main(int argc, char** argv) {
  if (argc < 7) {
    std::cerr << "usage: readme_to_man README OUTPUT PROGRAM VERSION SUMMARY SECTION...\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "readme_to_man: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::vector<std::string> readme;
  for (std::string line; std::getline(in, line);) readme.push_back(line);
  const parsurf::man::ManPageHeader header{argv[3], argv[4], argv[5]};
  const std::vector<std::string> sections(argv + 6, argv + argc);
  std::string error;
  const auto page = parsurf::man::ManPageFromReadme(readme, header, sections, error);
  if (!page) {
    std::cerr << "readme_to_man: " << argv[1] << ": " << error << '\n';
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << *page;
  out.close();
  if (!out) {
    std::cerr << "readme_to_man: cannot write " << argv[2] << '\n';
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
