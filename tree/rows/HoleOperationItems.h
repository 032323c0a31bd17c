// The rows of a hole's machining operations under its hole row: the drilling, the centre drilling, the
// tapping and each additional operation. Each shows its name with the template tool row in use, its cost or
// time (with "*" when the user entered it) and the engine's formula as tooltip; its menu picks another tool
// row of the template per machine, and enters, removes or zeroes the cost or time. The drilling of a hole
// its plate's cut path makes shows 0 and offers nothing.
#pragma once

#include <cstdint>

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {
class MachiningBodyInterface;
class mvmHoleInterface;
}  // namespace Weldment

namespace Weldment::Machining {

// What the four rows share; each class names its operation's engine calls.
class HoleOperationItem : public TreeViewNode {
 public:
  ~HoleOperationItem() override;

  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  void GetDisplayName(CString& out) override;
  bool CanRename() override { return false; }
  void SetValue(double value) override;
  double GetValue() override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  bool IsValueEditable() override;
  bool IsTimeEditable() override;
  void GetTime(double& minutes) override;
  void SetTime(double minutes) override;
  bool IsTimeOverridden() override;
  bool IsValueOverridden() override;
  CString GetImageName() override;

  virtual void SetEditable(bool editable) { m_editable = editable; }
  bool IsEditable() const { return m_editable; }
  mvmHoleInterface* GetHole() const { return m_hole; }
  // The template row the operation uses; 0 none.
  virtual int32_t GetCurrentRowId() const = 0;
  // Removes the user cost and selects the row; the caller recalculates.
  virtual void ApplyRow(int32_t rowId) = 0;

  // Menu commands, each ending with the body's recalculation.
  void PickRow(int32_t rowId);
  void RemoveCost();
  void ZeroCost();
  void RemoveTime();
  void ZeroTime();
  void EditValue(mvcTreeView* tree, CPoint screenPoint);
  void EditTime(mvcTreeView* tree, CPoint screenPoint);

 protected:
  HoleOperationItem(mvmHoleInterface* hole, HMODULE resourceModule);

  MachiningBodyInterface* Body() const;
  void Recalculate() const;
  // The text of the template's drilling row in use for the body's material ("Ø" and D), or empty.
  bool FindRow(int32_t rowId, int32_t& toolType, CString& diameter) const;
  // The drilling's axial rule (a hole its plate cuts); false for the other operations.
  virtual bool IsAxial() const { return false; }
  virtual bool Computed() const = 0;
  virtual bool CanEditValueHere() const { return true; }
  virtual bool CanEditTimeHere() const { return true; }
  virtual double OperationCost() const = 0;
  virtual double OperationTime() const = 0;
  virtual bool CostOverridden() const = 0;
  virtual bool TimeOverridden() const = 0;
  virtual void StoreCost(double value) = 0;
  virtual void StoreTime(double value) = 0;
  virtual CString Formula() const = 0;
  virtual CString ImageTip() const = 0;
  // Entry 3061 without a user time.
  virtual bool OffersTimeEntry() const { return true; }
  // The drilling offers only its tool rows on a protected template copy.
  virtual bool ToolRowsOnlyWhenProtected() const { return false; }
  virtual void AppendToolMenus(mvcEventMenu& menu) = 0;
  // The additional operation's own entry (removal) before the cost entries.
  virtual void AppendOwnEntries(mvcEventMenu& /*menu*/) {}
  virtual bool SeparatorBeforeZeroCost() const { return false; }
  virtual CString Name() const = 0;
  // Appends one tool type's submenus over every machine; answers how many.
  int AppendToolType(mvcEventMenu& menu, int32_t toolType, const CString& toolText, double minimumSize);

  mvmHoleInterface* m_hole;
  HMODULE m_resourceModule;
  bool m_editable = true;
};

class HoleDrillOperationItem : public HoleOperationItem {
 public:
  HoleDrillOperationItem(mvmHoleInterface* hole, HMODULE resourceModule);
  int GetNodeKind() override;
  CString GetImageName() override;
  void SetEditable(bool editable) override;
  int32_t GetCurrentRowId() const override;
  void ApplyRow(int32_t rowId) override;

 protected:
  bool IsAxial() const override;
  bool Computed() const override;
  bool CanEditValueHere() const override { return !IsAxial(); }
  bool CanEditTimeHere() const override { return !IsAxial() && Computed(); }
  double OperationCost() const override;
  double OperationTime() const override;
  bool CostOverridden() const override;
  bool TimeOverridden() const override;
  void StoreCost(double value) override;
  void StoreTime(double value) override;
  CString Formula() const override;
  CString ImageTip() const override;
  bool OffersTimeEntry() const override { return Computed(); }
  bool ToolRowsOnlyWhenProtected() const override { return true; }
  void AppendToolMenus(mvcEventMenu& menu) override;
  CString Name() const override;
};

class HoleCDrillOperationItem : public HoleOperationItem {
 public:
  HoleCDrillOperationItem(mvmHoleInterface* hole, HMODULE resourceModule);
  int GetNodeKind() override;
  int32_t GetCurrentRowId() const override;
  void ApplyRow(int32_t rowId) override;

 protected:
  bool Computed() const override;
  bool CanEditTimeHere() const override { return Computed(); }
  double OperationCost() const override;
  double OperationTime() const override;
  bool CostOverridden() const override;
  bool TimeOverridden() const override;
  void StoreCost(double value) override;
  void StoreTime(double value) override;
  CString Formula() const override;
  CString ImageTip() const override;
  bool OffersTimeEntry() const override { return Computed(); }
  void AppendToolMenus(mvcEventMenu& menu) override;
  CString Name() const override;
};

class HoleTappingOperationItem : public HoleOperationItem {
 public:
  HoleTappingOperationItem(mvmHoleInterface* hole, HMODULE resourceModule);
  int GetNodeKind() override;
  int32_t GetCurrentRowId() const override;
  void ApplyRow(int32_t rowId) override;
  // The hole's diameter in the template's length unit when the hole has a thread; 0 otherwise. Tap rows
  // smaller than it are not offered (but for the row in use).
  double SmallestTapSize() const;

 protected:
  bool Computed() const override { return true; }
  double OperationCost() const override;
  double OperationTime() const override;
  bool CostOverridden() const override;
  bool TimeOverridden() const override;
  void StoreCost(double value) override;
  void StoreTime(double value) override;
  CString Formula() const override;
  CString ImageTip() const override;
  void AppendToolMenus(mvcEventMenu& menu) override;
  CString Name() const override;
};

class HoleAdditionalOperationItem : public HoleOperationItem {
 public:
  HoleAdditionalOperationItem(mvmHoleInterface* hole, int32_t key, HMODULE resourceModule);
  int GetNodeKind() override;
  int32_t GetKeyValue() const { return m_key; }
  int32_t GetCurrentRowId() const override { return m_key; }
  void ApplyRow(int32_t rowId) override;
  void RemoveOperation();

 protected:
  bool Computed() const override { return true; }
  double OperationCost() const override;
  double OperationTime() const override;
  bool CostOverridden() const override;
  bool TimeOverridden() const override;
  void StoreCost(double value) override;
  void StoreTime(double value) override;
  CString Formula() const override;
  CString ImageTip() const override { return CString(); }
  void AppendToolMenus(mvcEventMenu& menu) override;
  void AppendOwnEntries(mvcEventMenu& menu) override;
  bool SeparatorBeforeZeroCost() const override { return true; }
  CString Name() const override;

 private:
  int32_t m_key;
};

// The thread value as the name shows it: converted from inch to millimetre, rounded half up.
int ThreadSizeInMillimetres(double threadValue);

}  // namespace Weldment::Machining
