// A row of a costing tree: bodies, folders, features, operations, setup costs, materials, assembly
// components all derive from it. It carries what the tree control needs to draw, edit, select, drag and
// remember a row; node classes override the operations they need. The tree control owns the nodes it holds;
// the child list never owns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

class mvcTreeView;
class TreeViewNode;

// Double dispatch over the node classes: each class calls the operation for its own class; the base
// calls the one for plain nodes.
class TreeViewNodeVisitor {
 public:
  virtual ~TreeViewNodeVisitor() = default;
  virtual void VisitPlainNode(TreeViewNode& node) = 0;
};

class TreeViewNode {
 public:
  explicit TreeViewNode(TreeViewNode* parent);
  TreeViewNode(const TreeViewNode&) = delete;
  TreeViewNode& operator=(const TreeViewNode&) = delete;

  virtual ~TreeViewNode();

  // Nodes of every class are made in the thread's node pool (TreeViewNodePool), side by side in the order
  // they are made; the virtual destructor hands the class's own size back.
  static void* operator new(std::size_t size);
  static void operator delete(void* node, std::size_t size) noexcept;
  // Identity under which the tree remembers whether the row was expanded; 0 = not remembered.
  virtual uintptr_t GetKey();
  virtual void Activate();
  virtual void Extension3();
  virtual void AddChild(TreeViewNode* child);
  virtual TreeViewNode* GetParent();
  // part: 0 none, 1 icon, 2 name, 3 value.
  virtual CString GetToolTip(int part);
  virtual void ShowContextMenu(mvcTreeView* tree, CPoint* screenPoint);
  // Replaces what `out` held with the node's children.
  virtual void GetChildren(std::list<TreeViewNode*>& out);
  virtual bool HasChildren();
  virtual int GetChildCount();
  virtual bool HidesValueWhenExpanded();
  virtual void SelectInModel();
  virtual bool SetName(const CString& name);
  virtual void GetName(CString& out);
  virtual void GetDisplayName(CString& out);
  virtual void SetChanged(bool changed);
  virtual bool IsChanged();
  virtual void SetValue(double value);
  // The cost; -1 or less means none.
  virtual double GetValue();
  virtual void GetValueHitText(CString& out);
  virtual void GetEditText(CString& out);
  virtual void GetValueText(CString& out);
  virtual bool CanRename();
  virtual bool IsValueEditable();
  virtual bool IsTimeEditable();
  virtual CString GetTimeText();
  virtual void GetTime(double& minutes);
  virtual void SetTime(double minutes);
  virtual int GetMemberCount();
  virtual bool IsTimeOverridden();
  virtual bool IsValueOverridden();
  virtual bool ShowsNameItalic();
  virtual int GetNodeKind();
  virtual bool CanDropOn(TreeViewNode* target);
  virtual bool DropOn(TreeViewNode* target);
  virtual CString GetImageName();
  virtual bool Extension37();
  virtual void SetOperationId(int operationId);
  virtual int GetOperationId();
  virtual std::vector<TreeViewNode*> Extension40();
  virtual void Accept(TreeViewNodeVisitor& visitor);
  virtual void SetParent(TreeViewNode* parent);
  virtual void SetNoCost(bool noCost);
  virtual bool IsNoCost();
  virtual void SetConfigurationNoCost();
  virtual void SetAuxFlag(bool flag);
  virtual void SetEnabled(bool enabled);
  virtual void SetMarked(bool marked);
  virtual bool IsMarked();
  virtual void ClearChildren();
  // The choices a row offers for one command applied to all rows of its folder (id, caption); empty
  // when it offers none. SetOperationId applies one, GetOperationId answers the current one (0 none).
  virtual std::vector<std::pair<int, CString>> GetChoices();

  bool GetShowValue() const { return m_showValue; }
  void SetShowValue(bool show) { m_showValue = show; }
  bool IsTimeMode() const { return m_timeMode; }
  // The flag for this node and every descendant, depth first.
  void SetTimeMode(bool timeMode);
  bool IsEnabled() const { return m_enabled; }
  bool GetAuxFlag() const { return m_auxFlag; }

  // "[hh:mm:ss]" of a time in minutes, hours counted in total (25 hours read 25:00:00), with "*" after the
  // bracket when `overridden`. Trees and reports show durations alike.
  static CString FormatDuration(double minutes, bool overridden);

 protected:
  // The flags side by side after the pointers: a node of thousands in a tree is 16 bytes smaller.
  CString m_name;
  TreeViewNode* m_parent;
  std::list<TreeViewNode*> m_children;
  bool m_timeMode = false;
  bool m_changed = false;
  bool m_showValue = true;
  bool m_enabled = true;
  bool m_auxFlag = true;
  bool m_marked = false;
};
