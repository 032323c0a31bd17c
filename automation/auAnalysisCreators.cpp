// The library's table of object makers.
#include "auAnalysisCreators.h"

auAnalysisCreators& auGetAnalysisCreators() {
  static auAnalysisCreators creators;
  return creators;
}
