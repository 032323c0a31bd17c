// The cores of the engine's factories and of the setup factories, compiled once for every source of the
// engine and of the programs built from its objects.
#include "EngineFactories.h"

#include <set>
#include <vector>

#include "MachiningFeatureFactories.h"
#include "mvmSetupCostFactories.h"

#include "base/CString.h"
#include "com/SmartPtr.h"

MRV_ENGINE_FACTORIES(MVU_INSTANTIATE_FACTORY_CORE)
MRV_MACHINING_FACTORIES(MVU_INSTANTIATE_FACTORY_CORE)
MRV_SETUP_FACTORIES(MVU_INSTANTIATE_FACTORY_CORE)
