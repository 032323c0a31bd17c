// What every pass row of a machined feature shares (mill and face passes, standard and added): the value
// and time edits kept beyond 1e-8, the cost, time and offset commands, the tool-row pick that first drops
// the user's cost, and the finish image. The pass classes say how they reach their pass.
#pragma once

#include <cstdint>

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;
class mvcTreeView;

namespace Weldment {
class MachiningBodyInterface;
}

namespace Weldment::Machining {

class MachiningPassItem : public TreeViewNode {
 public:
  explicit MachiningPassItem(HMODULE resourceModule) : TreeViewNode(nullptr), m_resourceModule(resourceModule) {}

  bool SetName(const CString&) override { return true; }
  void SetValue(double cost) override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return false; }
  void SetTime(double minutes) override;
  CString GetImageName() override;

  void PickRow(int32_t rowId);
  void EditValue(mvcTreeView* tree, CPoint screenPoint);
  void EditTime(mvcTreeView* tree, CPoint screenPoint);
  void ResetCost();
  void ZeroCost();
  void ResetTime();
  void ZeroTime();
  // The offset dialog on the offset in the template's length unit; OK stores the typed value.
  void EditOffset();
  void ResetOffset();

  virtual int32_t Finish() = 0;
  virtual int32_t CurrentRow() = 0;
  virtual bool IsAdditional() const = 0;

 protected:
  // The body of the pass's feature; null without a feature.
  virtual MachiningBodyInterface* PassBody() const = 0;
  virtual void StoreCost(double cost) = 0;
  virtual void StoreTime(double minutes) = 0;
  virtual void StoreRow(int32_t rowId) = 0;
  virtual double ReadOffset() = 0;
  virtual void StoreOffset(double offset) = 0;
  virtual bool OffsetOverridden() = 0;
  // The offset commands are offered for this pass.
  virtual bool OffersOffset() = 0;

  void Recalculate();
  void AddOffsetCommands(mvcEventMenu& menu);
  // Edit (and reset, when the cost is the user's) while values are shown, else only the reset.
  void AddCostEditCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point);
  // Edit and reset when the time is the user's, else the editor when `offerEnter`.
  void AddTimeEditCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point, bool offerEnter);
  // The zero-time command when the pass has a time, after a separator when asked.
  void AddZeroTimeCommand(mvcEventMenu& menu, bool separatorBefore);

  HMODULE m_resourceModule;
};

}  // namespace Weldment::Machining
