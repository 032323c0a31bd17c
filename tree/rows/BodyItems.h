// The body rows of a multibody part's costing tree: structural members, machined, sheet-metal, custom-cost
// bodies, bodies without an assigned cost, gussets and end caps. They differ in kind, picture, label,
// instance count, where they may be dropped, and for custom-cost and no-cost bodies in how the cost is kept.
#pragma once

#include "BaseBodyItem.h"

namespace Weldment {

// A structural member: its label names how many identical members it stands for.
class StructuralBodyItem : public BaseBodyItem {
 public:
  StructuralBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  bool IsTimeEditable() override { return false; }
  CString GetImageName() override;
  void GetName(CString& out) override;
  int GetMemberCount() override;
  uintptr_t GetKey() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
};

class MachinedBodyItem : public BaseBodyItem {
 public:
  MachinedBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  bool IsTimeEditable() override { return false; }
  CString GetImageName() override;
  int GetMemberCount() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
};

class SheetMetalBodyItem : public BaseBodyItem {
 public:
  SheetMetalBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  CString GetImageName() override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
};

// A body whose cost the user enters: the entered cost is its value, not multiplied by a count.
class CustomBodyItem : public BaseBodyItem {
 public:
  CustomBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  CString GetImageName() override;
  double GetValue() override;
  void SetValue(double value) override;
  // Marked only when the entered cost replaces an imported one.
  bool IsValueOverridden() override;
  // Marks the part for an update and tells the part's listeners that its costs changed.
  void Activate() override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
  bool CanDropOn(TreeViewNode* target) override;
  bool DropOn(TreeViewNode* target) override;
  void ResetCustomCost();
};

// A body without an assigned cost; entering a cost for a body that cannot be costed makes it a
// custom-cost body first.
class NoCostBodyItem : public BaseBodyItem {
 public:
  NoCostBodyItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  CString GetImageName() override;
  bool IsValueEditable() override;
  void SetValue(double value) override;
  void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint) override;
};

class GussetFeatureItem : public BaseBodyItem {
 public:
  GussetFeatureItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  bool IsTimeEditable() override { return false; }
  CString GetImageName() override;
  int GetMemberCount() override;
};

class EndcapFeatureItem : public BaseBodyItem {
 public:
  EndcapFeatureItem(TreeViewNode* parent, BodyInterface* body, HMODULE resourceModule);
  int GetNodeKind() override;
  bool IsTimeEditable() override { return false; }
  CString GetImageName() override;
  int GetMemberCount() override;
};

}  // namespace Weldment
