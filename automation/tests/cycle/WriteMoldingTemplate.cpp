// Writes the samples' molding template to the path given, through the template store's own manager: the
// cast-housing script costs its body as cast on it, outside the samples' template folder.
#include <cstdio>
#include <memory>

#include "MoldingSampleTemplate.h"
#include "RatebookStore.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_molding_template <path>\n");
    return 2;
  }
  std::unique_ptr<TemplateManagerInterface, void (*)(TemplateManagerInterface*)> manager(RatebookStore_Create(),
                                                                                        &RatebookStore_Destroy);
  if (!manager || !moldingsample::WriteSampleTemplate(*manager, CString::FromUtf8(argv[1]))) {
    std::fprintf(stderr, "write_molding_template: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
