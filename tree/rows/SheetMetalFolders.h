// The six folders of a sheet-metal part's costing tree: setup costs (adds template and user setups), cut
// paths (switches how the body finds its cut paths, asking once per tree), bends, library features, custom
// operations (adds one) and "no cost assigned" (counts what it holds, shows no value, warns when flagged).
#pragma once

#include "BaseFolder.h"

class mvcEventMenu;

namespace Weldment {

class SheetMetalBodyInterface;

namespace SheetMetal {

// Collapse (3126) when the tree shows the folder expanded, else expand (3127); nothing without children.
void AddExpandEntry(BaseFolder& folder, mvcEventMenu& menu, mvcTreeView* tree);

class SetupCostFolder : public BaseFolder {
 public:
  SetupCostFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  void AddTemplateSetup(int setupId);
  void AddLocalSetup();
};

class CutPathesFolder : public BaseFolder {
 public:
  // Makes the folder of a new tree: the question before the next switch is asked again.
  CutPathesFolder(const CString& caption, HMODULE resourceModule, SheetMetalBodyInterface* body);
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // Asks first unless asked before in this tree (a "no" changes nothing), then flips the body's switch and
  // rebuilds the body from the model.
  void SwitchCutPathOption();

  // The per-user key and value that remember the answer: the engine's registry root + "Costing cutpaths
  // folder", "Cutpaths warning" (0 or not a number: ask).
  static CString WarningKey();
  static bool WarningAnswered();

 private:
  SheetMetalBodyInterface* m_body;
};

class BendsFolder : public BaseFolder {
 public:
  BendsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

class LibraryFeaturesFolder : public BaseFolder {
 public:
  LibraryFeaturesFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
};

class CustomOperationsFolder : public BaseFolder {
 public:
  CustomOperationsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // Opens the host's custom operation page for a new operation.
  void AddCustomOperation();
};

class NoCostAssignedFolder : public BaseFolder {
 public:
  NoCostAssignedFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // "%s (%i)" with the rows it holds, the caption alone when empty.
  void GetDisplayName(CString& out) override;
  double GetValue() override { return -1.0; }
  void GetValueHitText(CString& out) override { out.Empty(); }
  void GetEditText(CString& out) override { out.Empty(); }
  CString GetToolTip(int) override { return CString(); }
  CString GetImageName() override;

  void SetWarning(bool warning) { m_hasWarning = warning; }
  bool HasWarning() const { return m_hasWarning; }

 private:
  bool m_hasWarning = false;
};

}  // namespace SheetMetal
}  // namespace Weldment
