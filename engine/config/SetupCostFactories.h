// The two process-wide setup factories: template setups (kind 10) made with (setup id, owner) and local
// setups (kind 7) made with a name. Configurations and machined bodies create, copy and destroy their
// setups only through them; the setup classes register themselves when the library loads.
#pragma once

#include "WeldmentFactoryKeys.h"
#include "base/CString.h"
#include "mvcDefaultFactoryError.h"
#include "mvcSetupCostInterface.h"
#include "mvuFactory.h"
#include "singleton.h"

namespace Weldment {

class CostEntityInterface;

class TemplateSetupFactory
    : public mvuFactory<mvcSetupCostInterface, int, CostEntityInterface*, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mvcSetupCostTypeEnum, mvcSetupCostInterface>>,
      public singleton<TemplateSetupFactory> {
 public:
  // A copy is made with setup id 0; it takes the source's row.
  mvcSetupCostInterface* Clone(mvcSetupCostInterface* source, CostEntityInterface* owner) {
    if (!source) return nullptr;
    return CreateFrom(static_cast<mvcSetupCostTypeEnum>(source->GetSetupKind()), source, 0, owner);
  }
  // Under the kind the setup reports; false for null or an unregistered kind.
  bool DestroySetup(mvcSetupCostInterface* setup) {
    return setup && Destroy(static_cast<mvcSetupCostTypeEnum>(setup->GetSetupKind()), setup);
  }

 protected:
  friend class singleton<TemplateSetupFactory>;
  TemplateSetupFactory() = default;
};

class LocalSetupFactory
    : public mvuFactory<mvcSetupCostInterface, CString, mvuDefaultParam, mvuDefaultParam, mvuDefaultParam,
                        mvuDefaultParam, mvuDefaultParam,
                        mvcDefaultFactoryError<mvcSetupCostTypeEnum, mvcSetupCostInterface>>,
      public singleton<LocalSetupFactory> {
 public:
  mvcSetupCostInterface* Clone(mvcSetupCostInterface* source, const CString& name) {
    if (!source) return nullptr;
    return CreateFrom(static_cast<mvcSetupCostTypeEnum>(source->GetSetupKind()), source, name);
  }
  bool DestroySetup(mvcSetupCostInterface* setup) {
    return setup && Destroy(static_cast<mvcSetupCostTypeEnum>(setup->GetSetupKind()), setup);
  }

 protected:
  friend class singleton<LocalSetupFactory>;
  LocalSetupFactory() = default;
};

}  // namespace Weldment
