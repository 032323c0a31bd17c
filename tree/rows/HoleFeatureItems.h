// The hole rows of a machined body's costing tree: a hole with its operations below it, the hole operations
// folder, a hole pattern ("name (4)" over its costed members) and each costed member ("name (1/5)"). Their
// menus add drilling operations from the template, move holes into a setup, choose the machine and hand a
// hole to milling, to its compound hole, to its end profile or back to its plate's cut path; dragging them
// onto a folder zeroes or clears their user costs or hands a hole to milling.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "BaseFolder.h"
#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {
class MachiningBodyInterface;
class mvmHoleInterface;
class mvmPatternedHoleInterface;
}  // namespace Weldment

namespace Weldment::Machining {

class HoleFeatureItem : public TreeViewNode {
 public:
  // Inserts itself under `parent` and its operation rows under itself.
  HoleFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmHoleInterface* hole, HMODULE resourceModule);
  ~HoleFeatureItem() override;

  uintptr_t GetKey() override;
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool HidesValueWhenExpanded() override { return true; }
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  double GetValue() override;
  bool IsValueEditable() override { return false; }
  void GetTime(double& minutes) override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;
  void SetOperationId(int machineId) override;
  int GetOperationId() override;
  std::vector<std::pair<int, CString>> GetChoices() override;

  mvmHoleInterface* GetHole() const { return m_hole; }
  // Moves the hole's setup members whose group differs (any case) into the named group; no recalculation.
  void AssignSetup(CString name);
  void MoveToSetup(CString name);
  bool CanCutWithPlate() const;

  void AddOperation(int32_t rowId);
  void CostAsMill();
  void SplitCompound();
  void JoinCompound();
  void CostAsEndProfile();
  void CutWithPlate();
  void SetMachine(int32_t machineId);

 private:
  MachiningBodyInterface* Body() const;

  mvmHoleInterface* m_hole;
  HMODULE m_resourceModule;
};

class HoleOperationsFolder : public BaseFolder {
 public:
  explicit HoleOperationsFolder(HMODULE resourceModule);
  int GetNodeKind() override;
};

class PatternedHoleFeatureItem : public TreeViewNode {
 public:
  PatternedHoleFeatureItem(mvcTreeView* tree, TreeViewNode* folder, mvmPatternedHoleInterface* pattern,
                           HMODULE resourceModule);
  ~PatternedHoleFeatureItem() override;

  // Both need a costing-enabled member: a pattern above 0 stands in the hole operations folder, one of 0 in
  // "no cost assigned".
  static bool IsCostedPattern(mvmPatternedHoleInterface* pattern);
  static bool IsNoCostPattern(mvmPatternedHoleInterface* pattern);

  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  double GetValue() override;
  // The value is the members' sum: there is nothing to enter on the pattern itself.
  bool IsValueEditable() override { return false; }
  void GetTime(double& minutes) override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  CString GetImageName() override;

  // The commands act on every costing-enabled member, then recalculate.
  void AddOperation(int32_t rowId);
  void MoveToSetup(CString name);
  void SetMachine(int32_t machineId);

 private:
  std::vector<mvmHoleInterface*> EnabledMembers() const;
  MachiningBodyInterface* Body() const;

  HMODULE m_resourceModule;
  mvmPatternedHoleInterface* m_pattern;
};

class PatternedHoleSubFeatureItem : public TreeViewNode {
 public:
  PatternedHoleSubFeatureItem(mvcTreeView* tree, TreeViewNode* parent, mvmHoleInterface* hole, int position,
                              int memberCount, HMODULE resourceModule);
  ~PatternedHoleSubFeatureItem() override;

  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  double GetValue() override;
  bool IsValueEditable() override { return false; }
  // The member's own time, as its value is its own cost.
  void GetTime(double& minutes) override;
  int GetNodeKind() override;
  CString GetImageName() override;

  mvmHoleInterface* GetHole() const { return m_hole; }
  bool CanCutWithPlate() const;

  void AddOperation(int32_t rowId);
  void MoveToSetup(CString name);
  void SetMachine(int32_t machineId);
  void CostAsMill();
  void CutWithPlate();

 private:
  int m_position;
  int m_memberCount;
  HMODULE m_resourceModule;
  mvmHoleInterface* m_hole;
};

}  // namespace Weldment::Machining
