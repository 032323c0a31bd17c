// The common part of every tree dialog: its tree control with the image provider, the flag the views set
// while the engine recomputes, the tree's language module, and the dialog's LockedClick event.
#pragma once

#include "mvcTreeView.h"

#include "base/WinTypes.h"

class TreeViewController {
 public:
  costingDelegateDefine::delegate<void()> LockedClick;

  explicit TreeViewController(HMODULE treeResources);
  ~TreeViewController();
  TreeViewController(const TreeViewController&) = delete;
  TreeViewController& operator=(const TreeViewController&) = delete;

  mvcTreeView& GetTree() { return m_tree; }
  bool AreUpdatesSuspended() const { return m_updatesSuspended; }
  void SetUpdatesSuspended(bool suspended) { m_updatesSuspended = suspended; }
  HMODULE GetTreeResources() const { return m_treeResources; }
  // One implementation of BaseDialogInterface::LockRedraw for every dialog.
  void LockTreeRedraw(bool lock) { m_tree.SetRedrawSuspended(lock); }

 protected:
  mvcTreeView m_tree;
  bool m_updatesSuspended = false;
  HMODULE m_treeResources;

 private:
  void OnTreeLockedClick();
};
