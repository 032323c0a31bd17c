// The rows of a machined body's features that are priced whole, each with one user cost: end cuts (by the
// end-cut machine's time), cut paths of plate stock (by cut length) and library features (per feature);
// and the folders that hold end cuts and turned faces. Each row chooses its machine, cut operation or price
// from the template with a preview of the cost, and enters, removes or zeroes a user cost; a drop on the
// no-cost folder zeroes the cost and one on the row's costed folder removes the user cost. A drop on the
// folder the row already stands in changes nothing (the user's cost is kept).
#pragma once

#include <cstdint>
#include <vector>

#include "BaseFolder.h"
#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {

class MachiningBodyInterface;
class mvmCutPathFeatInterface;
class mvmEndCutFeatureInterface;
class mvmLibFeatInterface;

namespace Machining {

// The minutes an end-cut machine needs: cut amount / (speed factor x surface speed), 0 when that divisor is
// not above 0; priced at the machine's hourly rates.
double EndCutPreviewCost(double hourlyRates, double cutAmount, double speedFactor, double surfaceSpeed);
// A cut path's cost on a cut row: rates x (time per cut length / 60 x length) / 60, the length in metres
// converted to the template's unit (0 millimetre, 3 inch) first.
double CutPathPreviewCost(double hourlyRates, double timePerCutLength, double lengthMetres, int32_t templateLengthUnit);

// A cut row the template prices for the body's material and plate thickness, with its cut operation's
// name and hourly rates.
struct CutRowChoice {
  int32_t rowId = 0;
  CString name;
  double hourlyRates = 0.0;
  double timePerCutLength = 0.0;
};
// The body's cut rows in the template's order, those whose cut operation is gone left out; `anyRow` tells
// whether the table gave a row at all (the menus separate their cut entries only then).
std::vector<CutRowChoice> ReadCutRowChoices(MachiningBodyInterface* body, bool& anyRow);

// What the three rows share: the user-cost commands, their recalculation and the drop between folders.
class CostedFeatureItem : public TreeViewNode {
 public:
  CostedFeatureItem(HMODULE resourceModule, int costedFolderKind)
      : TreeViewNode(nullptr), m_resourceModule(resourceModule), m_costedFolderKind(costedFolderKind) {}

  void GetEditText(CString& out) override;
  bool CanDropOn(TreeViewNode* target) override;
  // No recalculation: the tree recalculates after a drop that answered true.
  bool DropOn(TreeViewNode* target) override;

  void EditCost(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();

 protected:
  virtual MachiningBodyInterface* Body() const = 0;
  virtual bool HasFeature() const = 0;
  virtual void StoreCost(double cost) = 0;

  void Recalculate(bool flag);
  // Edit (and reset with a user cost), zero when the cost is above 0 while values are shown; else only the
  // reset of a user cost.
  void AddCostCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point);
  // The show-value flag from the template's detailed-costing setting.
  void ShowValueFromTemplate();

  HMODULE m_resourceModule;

 private:
  int m_costedFolderKind;
};

class EndCutFeatureItem : public CostedFeatureItem {
 public:
  EndCutFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmEndCutFeatureInterface* feature, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  void SetValue(double cost) override;
  double GetValue() override;
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override;

  // Moves the end cut's setups into the group (those already there, any case, stay); no recalculation.
  void SetSetupGroup(const CString& name);
  void MoveToSetup(CString name);
  void ChooseMachine(int32_t machineId);
  void BackToFace();
  // Hands the end cut back to its face without recalculating; the row lets go of the end cut, which is
  // gone. Answers the body to recalculate (null when nothing was done).
  MachiningBodyInterface* ConvertBackToFace();

  mvmEndCutFeatureInterface* GetFeature() const { return m_feature; }

 protected:
  MachiningBodyInterface* Body() const override;
  bool HasFeature() const override { return m_feature != nullptr; }
  void StoreCost(double cost) override;

 private:
  void AddMachineEntries(mvcEventMenu& menu);

  mvmEndCutFeatureInterface* m_feature;
};

class CutPathFeatureItem : public CostedFeatureItem {
 public:
  CutPathFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmCutPathFeatInterface* feature, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  void SetValue(double cost) override;
  double GetValue() override;
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override;
  // The cut row in use.
  int GetOperationId() override;

  void ChooseCutRow(int32_t rowId);
  // The hole the cut path makes is drilled again and the cut path leaves costing.
  void CostAsHole();

  mvmCutPathFeatInterface* GetFeature() const { return m_feature; }

 protected:
  MachiningBodyInterface* Body() const override;
  bool HasFeature() const override { return m_feature != nullptr; }
  void StoreCost(double cost) override;

 private:
  mvmCutPathFeatInterface* m_feature;
};

class LibraryFeatureItem : public CostedFeatureItem {
 public:
  LibraryFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmLibFeatInterface* feature, HMODULE resourceModule);

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void SetValue(double cost) override;
  double GetValue() override;
  bool IsValueOverridden() override;
  int GetNodeKind() override;
  CString GetImageName() override;

  // A template row's price (useOptions false) or the costing defaults' (row 0, useOptions true).
  void ChoosePrice(int32_t rowId, bool useOptions);

  mvmLibFeatInterface* GetFeature() const { return m_feature; }

 protected:
  MachiningBodyInterface* Body() const override;
  bool HasFeature() const override { return m_feature != nullptr; }
  void StoreCost(double cost) override;

 private:
  mvmLibFeatInterface* m_feature;
};

class EndCutFeaturesFolder : public BaseFolder {
 public:
  EndCutFeaturesFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

class TurnOperationsFolder : public BaseFolder {
 public:
  TurnOperationsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

}  // namespace Machining
}  // namespace Weldment
