// The costing tree of one sheet-metal body: setup costs, cut paths, bends and hems, library features
// (punches), custom operations and the items without cost, in that fixed order, under the band with the
// back, add-operation, cost and time buttons and the body's name. Two or more selected rows get one menu:
// the cutting operation of cut paths, the bend, hem or punch operation (or the options' custom cost) of
// features, each with its price for the body's material and thickness, and the value commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BandTreeDialog.h"
#include "base/WinTypes.h"

namespace Weldment {

class SheetMetalBodyInterface;

namespace SheetMetal {

class BendsFolder;
class CustomOperationsFolder;
class CutPathesFolder;
class LibraryFeaturesFolder;
class NoCostAssignedFolder;
class SetupCostFolder;

class SheetMetalTreeViewDialog : public BandTreeDialog {
 public:
  enum { IDD = 3006 };
  enum ControlId : int {
    kTreeId = 3015,
    kAddOperationButtonId = 3017,
    kBackButtonId = 3019,
    kTimeButtonId = 3022,
    kCostButtonId = 3023,
    kCaptionId = 3024,
  };
  // What a selection of rows is, for its menu.
  enum SelectionKind : int {
    kCutPathsOnly = 0,
    kFeaturesOnly = 1,
    kCustomOperationsOnly = 3,
    kSetupCostsOnly = 4,
    kCutPathsAndFeatures = 5,
    kNoMenu = 6,
  };

  // module: the part view's resource handle (kept, not used); treeResources: every text and the tree.
  SheetMetalTreeViewDialog(CWnd* parent, HMODULE module, HMODULE treeResources);
  ~SheetMetalTreeViewDialog() override;

  // A part's active body when it is a sheet-metal body; another body forgets the one held.
  void AttachModel(ModelInterface* model) override;
  // Builds the tree of the body, or refreshes it; null forgets the body and keeps the tree. A template
  // that cannot be read is told once and leaves the tree as it was.
  void SetBody(SheetMetalBodyInterface* body);
  SheetMetalBodyInterface* GetBody() const { return m_body; }
  void SetTimeMode(bool time) { SetDisplayMode(time); }

  static SelectionKind ClassifySelection(const std::vector<TreeViewNode*>& nodes);

 protected:
  std::vector<TreeViewNode*> ExistingFolders() override;
  CostEntityInterface* EditedEntity() override;
  void OnMultiContextMenu(NodeList nodes, mvcTreeView* tree, CPoint point) override;

  DECLARE_MESSAGE_MAP()

 private:
  void CreateMissingFolders();
  void FillFolders();
  // Removes the folder when it holds no row and clears the pointer.
  template <class Folder>
  void RemoveIfEmpty(Folder*& folder);

  void AppendCutPathOperations(const NodeList& nodes, mvcEventMenu& menu);
  void AppendFeatureOperations(mvcEventMenu& menu, const NodeList& nodes);
  void AppendSheetMetalValueCommands(const NodeList& nodes, mvcEventMenu& menu);
  // The cutter commands of one menu share one copy of the selection they were offered for.
  void ApplyCutPathOperation(std::shared_ptr<const NodeList> nodes, int32_t operationId);
  void ApplyFeatureOperation(int32_t operationId, bool customCost, NodeList nodes);
  bool IsCustomCosting() const;

  SetupCostFolder* m_setupCostFolder = nullptr;
  CutPathesFolder* m_cutPathFolder = nullptr;
  BendsFolder* m_bendsFolder = nullptr;
  LibraryFeaturesFolder* m_libraryFolder = nullptr;
  CustomOperationsFolder* m_customOperationsFolder = nullptr;
  NoCostAssignedFolder* m_noCostFolder = nullptr;
  SheetMetalBodyInterface* m_body = nullptr;
};

}  // namespace SheetMetal
}  // namespace Weldment
