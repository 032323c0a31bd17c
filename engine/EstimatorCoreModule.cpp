// EstimatorCore: the costing engine library's application object. The exports are in root/.
#include "EngineFactories.h"
#include "ReportBuilders.h"
#include "ReportOptionsDialog.h"
#include "WeldmentPrj.h"
#include "WeldmentTaskpaneInterface.h"

#include "mvuGdiplusJpegCodec.h"

#include "ui/mfc/CWinApp.h"

namespace {

// The library's application object, made when the library loads.
class EstimatorCoreApp : public CWinApp {
 public:
  BOOL InitInstance() override { return CWinApp::InitInstance(); }
};

EstimatorCoreApp theEstimatorCoreApp;

const bool kEngineBodiesRegistered = Weldment::RegisterEngineBodies();
const bool kMoldedBodiesRegistered = Weldment::RegisterMoldedBodies();
const bool kPrintedBodyRegistered = Weldment::RegisterAdditiveManufacturingBody();
const bool kWeldmentBodyRegistered = Weldment::RegisterWeldmentBody();
const bool kSheetMetalBodiesRegistered = Weldment::RegisterSheetMetalBodies();
const bool kCustomOperationsRegistered = Weldment::RegisterCustomOperations();
const bool kWeldFeaturesRegistered = Weldment::RegisterWeldFeatures();
const bool kAssemblyConfigurationsRegistered = Weldment::RegisterAssemblyConfigurationData();
const bool kAssemblyBaselineRegistered = Weldment::RegisterAssemblyBaseline();
const bool kReportBuildersRegistered = Weldment::RegisterReportBuilders();
const bool kReportOptionsDialogRegistered = Weldment::RegisterReportOptionsDialog();

// The project makes its task pane with the pane library's exports, which this library is linked with.
const bool kTaskpaneFunctionsInstalled =
    (Weldment::WeldmentPrj::SetTaskpaneFunctions(&mrvCreateWeldmentTaskpane, &mrvDestroyWeldmentTaskpane), true);

// Without a codec of this library the archive writes every baseline and body picture as "no picture".
const bool kJpegCodecInstalled = (mvuGdiplusJpegCodec::InstallForThisLibrary(), true);

}  // namespace
