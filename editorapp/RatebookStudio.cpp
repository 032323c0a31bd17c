// RatebookStudio: the stand-alone template editor program.
#include "CRatebookStudio.h"

int main(int argc, char** argv) {
  CRatebookStudio app;
  return AfxWinMain(argc, argv);
}
