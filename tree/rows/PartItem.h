// The row of one part of an assembly costed from a template: the part's name with its instance count, the
// cost and time of all its instances, a tooltip that explains the cost, and a menu that opens the part,
// enters or removes its cost, excludes it, chooses where its cost comes from and shows it in the task pane.
// The part is never owned.
#pragma once

#include <cstdint>
#include <optional>

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;

namespace Weldment {

class AssemblyInterface;
class PartInterface;

// Where the cost of an assembly's part or sub-assembly comes from.
enum CostSourceTypeEnum : int32_t {
  OwnCosting = 0,
  AssemblyTemplate = 1,
  PropertyCost = 2,
  PurchasedComponentCost = 3,
  EnteredCost = 4,
};

class PartItem : public TreeViewNode {
 public:
  PartItem(TreeViewNode* parent, PartInterface* part, HMODULE resourceModule);

  virtual int GetInstanceCount();
  virtual int GetConfigurationId();
  virtual void OpenPart();
  virtual void AddExcludeCommand(mvcEventMenu& menu);
  virtual void AddCostCommands(mvcEventMenu& menu, mvcTreeView* tree, CPoint point);
  virtual void ResetCost();
  virtual void EditCost(mvcTreeView* tree, CPoint point);
  virtual void ApplyExcluded(bool excluded);
  virtual void ShowInTaskpane();
  virtual void AddShowInTaskpaneCommand(mvcEventMenu& menu);
  virtual void CompareTemplateWithAssembly(bool* sameCurrency, bool* sameUnits);
  virtual void AddCostSourceMenu(mvcEventMenu& menu, mvcTreeView* tree, CPoint point);
  virtual void SetCostSource(CostSourceTypeEnum source);
  virtual void EnterPurchasedCost(mvcTreeView* tree, CPoint point);

  void GetName(CString& out) override;
  double GetValue() override;
  // The typed value is the cost of all instances; the part keeps the cost of one.
  void SetValue(double value) override;
  void GetTime(double& minutes) override;
  bool IsValueOverridden() override;
  // A part its template cannot cost reads "not costed" in place of a 0.00 price.
  void GetValueText(CString& out) override;
  CString GetToolTip(int part) override;
  CString GetImageName() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void SelectInModel() override;
  void SetNoCost(bool excluded) override;
  bool IsNoCost() override;
  int GetNodeKind() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  bool CanRename() override { return false; }
  void GetEditText(CString& out) override;

  PartInterface* GetPart() const { return m_part; }

 protected:
  // The cost-source submenu over `source` (its mode and purchased source decide the check mark); the
  // commands call this row's SetCostSource and EnterPurchasedCost.
  void BuildCostSourceMenu(mvcEventMenu& menu, PartInterface* source, bool offerTemplate, bool offerOwn,
                           mvcTreeView* tree, CPoint point);
  // Whether the row's figure stands for a part its template cannot cost: included, enabled, nothing the
  // user entered, no cost, and a body of `costed` that is not costed.
  bool ShowsNotCosted(PartInterface* costed);

  PartInterface* m_part;
  HMODULE m_resourceModule;
};

// What the part rows share with the custom-cost part row.
namespace partrows {
// The part's instances in the project's assembly; 0 without part or assembly.
int InstanceCount(PartInterface* part);
// The part's configuration's time in minutes for one part: each body's time times its count.
double PartTime(PartInterface* part);
void ShowInTaskpane(PartInterface* part);
// The purchased cost dialog: on OK the cost is stored as entered and the part's source becomes the entered cost.
void EnterPurchasedCost(PartInterface* part, HMODULE resourceModule);
// Includes or excludes the part, then every part of that name the assembly lists directly, then recalculates.
void ApplyExcluded(PartInterface* part, bool excluded);
// Why the part's current configuration has no cost when a body of it is not costed (its notice, each body
// on its line); none otherwise.
std::optional<CString> NotCostedTip(PartInterface* part);
// The value text of a part that is not costed: "[not costed]" in the tree's language.
CString NotCostedValueText(HMODULE resourceModule);
}  // namespace partrows

}  // namespace Weldment
