// Zips one of our OOXML report templates, kept as a folder of readable XML parts, into its package file,
// after the same checks every package read goes through. Run by the build: office_pack <folder> <file>.
#include <cstdio>

#include "office/Package.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: office_pack <template folder> <package file>\n");
    return 2;
  }
  try {
    const mrv::office::Package package = mrv::office::Package::FromFolder(CString::FromUtf8(argv[1]));
    const std::string problem = package.CheckStructure();
    if (!problem.empty()) {
      std::fprintf(stderr, "office_pack: %s\n", problem.c_str());
      return 1;
    }
    package.Write(CString::FromUtf8(argv[2]));
  } catch (const mrv::office::OfficeError& e) {
    std::fprintf(stderr, "office_pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
