// The folders of a multibody part's costing tree, one class per kind of row they hold. Most differ from the
// base folder only in their kind; the custom operations folder adds an entry that opens the custom
// operation page, the setup costs folder offers the template's setup costs, and the machined bodies folder
// counts the identical bodies its rows stand for.
#pragma once

#include <vector>

#include "BaseFolder.h"
#include "SetupCostInfo.h"

namespace Weldment {

#define MRV_BODY_FOLDER(Name)                                                          \
  class Name : public BaseFolder {                                                     \
   public:                                                                             \
    Name(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {} \
    int GetNodeKind() override;                                                        \
  };

MRV_BODY_FOLDER(StructuralBodiesFolder)
MRV_BODY_FOLDER(SheetMetalBodiesFolder)
MRV_BODY_FOLDER(MachinedBodiesFolder)
MRV_BODY_FOLDER(CustomBodiesFolder)
MRV_BODY_FOLDER(WeldingFolder)
MRV_BODY_FOLDER(GussetsFolder)
MRV_BODY_FOLDER(EndcapFolder)
MRV_BODY_FOLDER(NoCostAssignedBodiesFolder)

#undef MRV_BODY_FOLDER

class CustomOperationsBodyFolder : public BaseFolder {
 public:
  CustomOperationsBodyFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // Opens the host's custom operation page for a new operation (unless one is open already).
  void AddCustomOperation();
};

class SetupCostBodiesFolder : public BaseFolder {
 public:
  SetupCostBodiesFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // The template's custom operations that carry only a setup cost, in the template's order.
  std::vector<SetupCostInfo> CollectSetupCosts();
  void AddSetupCost(int setupId);
};

}  // namespace Weldment
