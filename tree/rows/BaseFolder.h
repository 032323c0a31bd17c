// A grouping row of the costing trees: its caption with the count of what it holds, the sum of its rows'
// costs and times, and a menu that removes every user value below it, expands or collapses its subtree and
// applies one choice to all its rows. Every folder of the body, assembly and machining trees derives from it.
#pragma once

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class mvcEventMenu;

namespace Weldment {

class BaseFolder : public TreeViewNode {
 public:
  BaseFolder(const CString& caption, HMODULE resourceModule);
  ~BaseFolder() override;

  // Empty while the current part holds a cost-locked body; else the summed cost with 4 decimals.
  CString GetToolTip(int part) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool HidesValueWhenExpanded() override { return true; }
  bool SetName(const CString& name) override;
  void GetName(CString& out) override;
  // "%s (%i)" with what the folder holds, the caption alone when it holds nothing.
  void GetDisplayName(CString& out) override;
  // The folder's editable flag, passed on to every row it holds.
  void SetChanged(bool editable) override;
  bool IsChanged() override { return m_editable; }
  double GetValue() override;
  // "[not costed]" while the current part has no figure (CurrentPartHasNoFigure), as its dashboard reads.
  void GetValueText(CString& out) override;
  void GetValueHitText(CString& out) override;
  void GetEditText(CString& out) override;
  bool CanRename() override { return false; }
  bool IsValueEditable() override { return false; }
  bool IsTimeEditable() override { return false; }
  // The sum of the rows' times. It starts from 0 whatever the caller preset (the automation presets -1).
  void GetTime(double& minutes) override;
  CString GetImageName() override { return u"FolderImage"; }

  // Asks once (until the user ticks "do not ask again"), removes every user value below the folder depth
  // first, then recalculates once.
  void ResetAllOverrides();
  void CollapseAll(mvcTreeView* tree);
  void ExpandAll(mvcTreeView* tree);
  void ApplyChoiceToChildren(int choice);

  bool AsksBeforeReset() const { return m_askBeforeReset; }
  const CString& GetCaptionText() const { return m_caption; }
  HMODULE GetResourceModule() const { return m_resourceModule; }

 protected:
  // The reset entry (3040) when the folder is not the one captioned 3235 and a row below holds a user value.
  void AddResetEntry(mvcEventMenu& menu);
  bool HasOverriddenDescendant();

  CString m_caption;
  HMODULE m_resourceModule;
  bool m_editable = true;
  bool m_askBeforeReset = true;

 private:
  void ExpandSubtree(mvcTreeView* tree, TreeViewNode* node, bool expand);
  CString NotCostedText() const;
};

}  // namespace Weldment
