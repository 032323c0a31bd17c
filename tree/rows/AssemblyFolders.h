// The folders of the assembly costing tree: parts costed from a template, parts with a purchased cost,
// Partshelf parts with a purchased cost (each counting the instances of its part rows), and the assembly's
// own operations.
#pragma once

#include "BaseFolder.h"

namespace Weldment {

// Counts the instances of its rows of one kind in its caption.
class InstanceCountingFolder : public BaseFolder {
 public:
  InstanceCountingFolder(const CString& caption, HMODULE resourceModule, int countedKind);
  void GetDisplayName(CString& out) override;

  CString title;

 private:
  int m_countedKind;
};

class PartsFolder : public InstanceCountingFolder {
 public:
  PartsFolder(const CString& caption, HMODULE resourceModule);
  int GetNodeKind() override;
};

class CustomPartsFolder : public InstanceCountingFolder {
 public:
  CustomPartsFolder(const CString& caption, HMODULE resourceModule);
  int GetNodeKind() override;
};

class PartshelfPartsFolder : public InstanceCountingFolder {
 public:
  PartshelfPartsFolder(const CString& caption, HMODULE resourceModule);
  int GetNodeKind() override;
};

// The components of a nested assembly tree; its caption counts the instances of the parts and
// sub-assemblies right below it.
class AssemblyComponentsFolder : public BaseFolder {
 public:
  AssemblyComponentsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule), title(caption) {}
  int GetNodeKind() override;
  void GetDisplayName(CString& out) override;

  CString title;
};

class AssemblyOperationsFolder : public BaseFolder {
 public:
  AssemblyOperationsFolder(const CString& caption, HMODULE resourceModule) : BaseFolder(caption, resourceModule) {}
  int GetNodeKind() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  // Opens the page that adds an assembly operation (unless an operation page is open).
  void AddAssemblyOperation();
};

}  // namespace Weldment
