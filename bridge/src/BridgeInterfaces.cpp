// Compiles the interfaces the bridge shares with the other deliverables, so a broken header shows here.
#include "AddinInterface.h"
#include "CostingAppBridgeInterface.h"
#include "WeldmentPrjInterface.h"
