// The main grid of the plastic material page: the casting grid's columns with the plastic row attributes;
// its colour reset of all rows leaves the row-number column alone.
#pragma once

#include "mteMaterialFamilyGrid.h"

namespace Weldment {

class mtePlasticMaterialGrid : public mteMaterialFamilyGrid {
 public:
  mtePlasticMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

 protected:
  CGXAbstractUserAttribute* CreateUserNameIdAtt(int32_t id) const override;
  void WriteNumberHeaders() override;
};

}  // namespace Weldment
