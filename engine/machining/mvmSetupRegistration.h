// The create, clone and destroy functions a setup class registers with its factory at load time.
#pragma once

#include "mvcSetupCostInterface.h"

namespace Weldment {

template <class Setup, class Argument>
struct mvmSetupProduct {
  static mvcSetupCostInterface* Create(Argument argument) { return new Setup(argument); }
  static mvcSetupCostInterface* Clone(mvcSetupCostInterface* prototype, Argument argument) {
    return prototype ? new Setup(*static_cast<Setup*>(prototype), argument) : nullptr;
  }
  static void Destroy(mvcSetupCostInterface* setup) { delete setup; }
};

template <class Factory, class Setup, class Argument>
bool RegisterSetup(mvcSetupCostTypeEnum key) {
  using Product = mvmSetupProduct<Setup, Argument>;
  return Factory::Instance().Register(key, &Product::Create, &Product::Destroy, &Product::Clone);
}

}  // namespace Weldment
