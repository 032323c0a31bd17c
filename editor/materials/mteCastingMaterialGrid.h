// The main grid of the casting material page: class, material, user name and cost of each casting
// material of a machining template, with the entry row for a new one.
#pragma once

#include "mteMaterialFamilyGrid.h"

namespace Weldment {

class mteCastingMaterialGrid : public mteMaterialFamilyGrid {
 public:
  mteCastingMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

 protected:
  CGXAbstractUserAttribute* CreateUserNameIdAtt(int32_t id) const override;
  void WriteNumberHeaders() override;
};

}  // namespace Weldment
