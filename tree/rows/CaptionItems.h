// Rows without a value that describe a body or a part: its costing method, its template file, its material
// and, for a custom-cost body, what its cost is based on. A multibody tree fills `body`, an assembly tree
// `part`; neither is owned.
#pragma once

#include "TreeViewNode.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class BodyInterface;
class ConfigInterface;
class PartInterface;

class CostingMethodItem : public TreeViewNode {
 public:
  CostingMethodItem(BodyInterface* body, PartInterface* part, HMODULE resourceModule);
  void GetName(CString& out) override;
  CString GetToolTip(int part) override;
  CString GetImageName() override { return u"CostingMethodItem"; }
  void GetValueText(CString& out) override { out.Empty(); }
  bool CanRename() override { return false; }

  BodyInterface* body;
  PartInterface* part;
  HMODULE resourceModule;
};

class TemplateItem : public TreeViewNode {
 public:
  TemplateItem(BodyInterface* body, PartInterface* part, HMODULE resourceModule);
  // The template file's title.
  void GetName(CString& out) override;
  // The template's whole path.
  CString GetToolTip(int part) override;
  CString GetImageName() override { return u"BodyTemplate"; }
  void GetValueText(CString& out) override { out.Empty(); }
  bool CanRename() override { return false; }

  BodyInterface* body;
  PartInterface* part;
  HMODULE resourceModule;

 private:
  CString TemplatePath(bool& found);
};

class MaterialItem : public TreeViewNode {
 public:
  MaterialItem(PartInterface* part, HMODULE resourceModule);
  void GetName(CString& out) override;
  // With the body's notice when its material is not priced or not costed, and the warning image.
  CString GetToolTip(int part) override;
  CString GetImageName() override;
  void GetValueText(CString& out) override { out.Empty(); }
  bool CanRename() override { return false; }
  // The body's notice about its material ("not costed: ...", "material not priced: ..."); empty when none.
  CString MaterialNotice();

  PartInterface* part;
  HMODULE resourceModule;
};

// What a custom-cost body's cost is based on; kept by the body kinds that have a cost basis.
class CustomBodyFeatureItem : public TreeViewNode {
 public:
  CustomBodyFeatureItem(BodyInterface* body, HMODULE resourceModule);
  void GetName(CString& out) override { GetDisplayName(out); }
  void GetDisplayName(CString& out) override;
  CString GetToolTip(int part) override;
  void GetValueText(CString& out) override { out.Empty(); }
  bool CanRename() override { return false; }
  bool IsValueOverridden() override;

  BodyInterface* body;
  HMODULE resourceModule;
};

// The part as the assembly costs it (the assembly configuration's own model of a part with that name,
// when it has a current configuration), and the body a part row describes: the configuration's active
// body, else its first.
PartInterface* ResolvePart(PartInterface* part);
BodyInterface* DescribedBody(ConfigInterface* configuration);

}  // namespace Weldment
