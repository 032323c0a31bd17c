// EstimateTree: the costing manager trees. The library's application object; its entry points are in
// EstimateTreeExports.cpp.
#include "ui/mfc/CWinApp.h"

namespace {

class CEstimateTreeApp : public CWinApp {
 public:
  BOOL InitInstance() override { return CWinApp::InitInstance(); }
};

CEstimateTreeApp theEstimateTreeApp;

}  // namespace
