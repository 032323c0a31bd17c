// A body tree dialog made as the part view makes it (a child of a frame window, from the tree's language
// module), with readers of its top-level folders, its buttons and the menu it shows for several rows.
#pragma once

#include <string>
#include <vector>

#include "RowSupport.h"
#include "RowTestSupport.h"
#include "mvcBitmapButton.h"
#include "ui/ctl/PopupMenuScript.h"

namespace rowtest {

template <class Dialog>
class BandDialogFixture {
 public:
  explicit BandDialogFixture(std::vector<unsigned> menuTexts)
      : dialog(&frame, nullptr, scope.Module()), menuTexts(std::move(menuTexts)) {
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.lpszClassName = u"BandDialogTestFrame";
      return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    frame.CreateEx(0, u"BandDialogTestFrame", u"Frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 480), nullptr, 0);
    mrv::tree::rows::ResourceModuleScope resources(scope.Module());
    created = dialog.Create(Dialog::IDD, &frame) != FALSE;
    dialog.MoveWindow(0, 0, 300, 460);
    dialog.ShowWindow(SW_SHOW);
  }
  ~BandDialogFixture() {
    dialog.DestroyWindow();
    frame.DestroyWindow();
  }

  mvcTreeView& Tree() { return dialog.GetTree(); }
  // "kind:rows" of every top-level folder, in order.
  std::string Outline() {
    std::string out;
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item)) {
      TreeViewNode* node = Tree().GetItemNode(item);
      int rows = 0;
      for (HTREEITEM child = Tree().GetChildItem(item); child; child = Tree().GetNextSiblingItem(child)) ++rows;
      if (!out.empty()) out += " ";
      out += std::to_string(node->GetNodeKind()) + ":" + std::to_string(rows);
    }
    return out;
  }
  template <class Folder>
  Folder* Find(int kind) {
    for (HTREEITEM item = Tree().GetRootItem(); item; item = Tree().GetNextSiblingItem(item))
      if (Tree().GetItemNode(item)->GetNodeKind() == kind) return dynamic_cast<Folder*>(Tree().GetItemNode(item));
    return nullptr;
  }
  CString RootName(int kind) {
    CString name;
    if (TreeViewNode* node = Find<TreeViewNode>(kind)) node->GetName(name);
    return name;
  }
  bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), id)) != FALSE; }
  int Checked(int id) {
    return static_cast<mvcBitmapButton*>(CWnd::FromHandle(::GetDlgItem(dialog.GetSafeHwnd(), id)))->IsChecked();
  }
  void Click(int id) {
    ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog.GetSafeHwnd(), id)));
  }
  // The menu the dialog shows for the rows, read back with the menu texts as their ids; empty when none
  // was shown. Picks the entry of text id `pick`, or else the entry whose text is `pickText`.
  std::string MenuFor(std::vector<TreeViewNode*> rows, unsigned pick = 0, const CString& pickText = CString()) {
    std::string seen;
    const CString wanted = pick ? mrv::tree::rows::LoadText(scope.Module(), pick) : pickText;
    mrv::ui::PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
      seen = DescribeMenu(menu, scope.Module(), menuTexts);
      if (wanted.IsEmpty()) return 0;
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char16_t text[256] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 255, MF_BYPOSITION);
        if (wanted == CString(text)) return ::GetMenuItemID(menu, i);
      }
      return 0;
    });
    Tree().MultiContextMenu(rows, &Tree(), CPoint(40, 40));
    if (mrv::ui::PopupMenuScript::Pending() != 0) {
      mrv::ui::PopupMenuScript::Reset();
      return "";
    }
    return seen;
  }

  RowScope scope;
  CWnd frame;
  Dialog dialog;
  std::vector<unsigned> menuTexts;
  bool created = false;
};

inline std::string JoinedCalls() {
  std::string out;
  for (const std::string& call : Calls()) out += (out.empty() ? "" : " ") + call;
  return out;
}

}  // namespace rowtest
