// A dialog from a resource script holding one control of each class, driven by simulated input: the
// notifications its window receives (WM_COMMAND and WM_NOTIFY) must come in the order Windows sends them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CtlTestSupport.h"
#include "data/controls_ids.h"
#include "ui/TestClock.h"
#include "ui/TestInput.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/DateTimeControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ProgressControl.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/ctl/TabControl.h"
#include "ui/ctl/TreeViewControl.h"
#include "ui/ctl/UpDownControl.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

using mrv::ui::TestInput;

namespace {

struct Note {
  bool notify;  // WM_NOTIFY, else WM_COMMAND
  UINT id;
  UINT code;
  bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << (n.notify ? "NOTIFY(" : "COMMAND(") << n.id << ", " << static_cast<int>(n.code) << ")";
}

Note Cmd(UINT id, int code) { return {false, id, static_cast<UINT>(code)}; }
Note Ntf(UINT id, UINT code) { return {true, id, code}; }

// Records every control notification in arrival order. Custom-draw requests come with painting, whose
// timing is not what this test is about.
class ControlsDialog : public CDialog {
 public:
  std::vector<Note> notes;
  HTREEITEM assembly = nullptr;  // the tree item with a child

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      notes.push_back(Cmd(LOWORD(wParam), HIWORD(wParam)));
    } else if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code != NM_CUSTOMDRAW) notes.push_back(Ntf(static_cast<UINT>(header->idFrom), header->code));
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_MATERIAL);
    for (const char16_t* s : {u"Steel", u"Aluminium", u"Brass"})
      ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
    HWND list = ::GetDlgItem(m_hWnd, IDC_MACHINES);
    for (const char16_t* s : {u"Lathe", u"Mill", u"Drill"})
      ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendDlgItemMessage(IDC_QUANTITY_SPIN, UDM_SETRANGE32, 1, 100);
    SendDlgItemMessage(IDC_QUANTITY_SPIN, UDM_SETPOS32, 0, 1);
    SendDlgItemMessage(IDC_PROGRESS, PBM_SETPOS, 40, 0);
    HWND tree = ::GetDlgItem(m_hWnd, IDC_TREE);
    assembly = InsertTreeItem(tree, TVI_ROOT, u"Assembly");
    InsertTreeItem(tree, assembly, u"Bracket");
    InsertTreeItem(tree, TVI_ROOT, u"Spare");
    HWND tabs = ::GetDlgItem(m_hWnd, IDC_TABS);
    for (int i : {0, 1}) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(i == 0 ? u"Cost" : u"Time");
      ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    SYSTEMTIME due{};
    due.wYear = 2024;
    due.wMonth = 3;
    due.wDay = 15;
    SendDlgItemMessage(IDC_DUE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&due));
    return TRUE;
  }

 private:
  static HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, const char16_t* text) {
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  }
};

// The test runner names the source tree; __FILE__ serves only when it does not.
CString ScriptPath() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::filesystem::path folder = root ? std::filesystem::path(root) / "platform/ui/tests/ctl/data"
                                            : std::filesystem::path(__FILE__).parent_path() / "data";
  return CString::FromUtf8((folder / "controls.mrvres").lexically_normal().string());
}

// Spaces the user's actions out on the message clock so that no two clicks make a double click.
void Pause() { mrv::ui::TestClock::Advance(1000); }

// Loads the script, makes it the current resource module and shows the dialog modeless from it; undone
// when the test ends.
class DialogOfControlsFixture {
 public:
  DialogOfControlsFixture() {
    InitCommonControls();
    mrv::ui::TestClock::SetManual(true, 5000);
    TestInput::Reset();
    CString error;
    m_module = mrv::res::LoadResourceModule(ScriptPath(), &error);
    EXPECT_NE(m_module, nullptr) << error.ToUtf8();
    m_previous = AfxGetResourceHandle();
    if (m_module) AfxSetResourceHandle(m_module);
    created = m_module && dlg.Create(IDD_CONTROLS);
  }
  ~DialogOfControlsFixture() {
    if (dlg.m_hWnd) dlg.DestroyWindow();
    AfxSetResourceHandle(m_previous);
    if (m_module) mrv::res::FreeResourceModule(m_module);
    TestInput::Reset();
    mrv::ui::TestClock::SetManual(false);
  }
  HWND Item(int id) const { return ::GetDlgItem(dlg.m_hWnd, id); }
  LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(Item(id), message, wParam, lParam);
  }

  ControlsDialog dlg;
  bool created = false;

 private:
  HINSTANCE m_module = nullptr;
  HINSTANCE m_previous = nullptr;
};

}  // namespace

TEST(DialogOfControls, UserInputNotifiesTheDialogInWindowsOrder) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DialogOfControlsFixture f;
  ASSERT_TRUE(f.created);
  for (int id = IDC_NAME; id <= IDC_DUE; ++id) ASSERT_NE(f.Item(id), nullptr) << "control " << id;
  ASSERT_EQ(::GetFocus(), f.Item(IDC_NAME));  // the first tab stop
  f.dlg.notes.clear();

  // Typed into the edit that has the focus.
  TestInput::TypeText(u"ab");
  // The check box, a radio button, the push button and the notifying static.
  for (int id : {IDC_ROUNDED, IDC_IMPERIAL, IDC_APPLY, IDC_HINT}) {
    TestInput::Click(f.Item(id));
    Pause();
  }
  // The combo dropped by a click, its third item picked in the list.
  HWND combo = f.Item(IDC_MATERIAL);
  TestInput::Click(combo);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  ASSERT_NE(info.hwndList, nullptr);
  const int comboRow = static_cast<int>(f.Send(IDC_MATERIAL, CB_GETITEMHEIGHT));
  TestInput::Click(info.hwndList, POINT{20, comboRow * 2 + 2});
  Pause();
  // The list box's second row.
  const int listRow = static_cast<int>(f.Send(IDC_MACHINES, LB_GETITEMHEIGHT));
  TestInput::Click(f.Item(IDC_MACHINES), POINT{10, listRow + listRow / 2});
  Pause();
  // The tree: a click on an item's label, then on its expand button.
  HWND tree = f.Item(IDC_TREE);
  RECT label{};
  std::memcpy(&label, &f.dlg.assembly, sizeof f.dlg.assembly);
  ASSERT_TRUE(::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  const int rowMiddle = (label.top + label.bottom) / 2;
  TestInput::Click(tree, POINT{label.left + 2, rowMiddle});
  Pause();
  TestInput::Click(tree, POINT{mrv::ui::TreeViewMetrics::kDefaultIndent / 2, rowMiddle});
  Pause();
  // The second tab.
  RECT tab{};
  ASSERT_TRUE(f.Send(IDC_TABS, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab)));
  TestInput::Click(f.Item(IDC_TABS), POINT{tab.left + 3, tab.top + 3});

  const std::vector<Note> expected = {
      Cmd(IDC_NAME, EN_UPDATE), Cmd(IDC_NAME, EN_CHANGE),  // 'a'
      Cmd(IDC_NAME, EN_UPDATE), Cmd(IDC_NAME, EN_CHANGE),  // 'b'
      // A button takes the focus on the press and reports the click on the release; without BS_NOTIFY
      // it reports nothing about the focus.
      Cmd(IDC_NAME, EN_KILLFOCUS), Cmd(IDC_ROUNDED, BN_CLICKED),
      Cmd(IDC_IMPERIAL, BN_CLICKED),
      Cmd(IDC_APPLY, BN_CLICKED),
      Cmd(IDC_HINT, STN_CLICKED),  // a static never takes the focus
      Cmd(IDC_MATERIAL, CBN_SETFOCUS), Cmd(IDC_MATERIAL, CBN_DROPDOWN), Cmd(IDC_MATERIAL, CBN_SELCHANGE),
      Cmd(IDC_MATERIAL, CBN_SELENDOK), Cmd(IDC_MATERIAL, CBN_CLOSEUP),
      Cmd(IDC_MATERIAL, CBN_KILLFOCUS), Cmd(IDC_MACHINES, LBN_SETFOCUS), Cmd(IDC_MACHINES, LBN_SELCHANGE),
      // The tree selects after NM_CLICK, on the release; its button expands on the press, with no click.
      Cmd(IDC_MACHINES, LBN_KILLFOCUS), Ntf(IDC_TREE, NM_SETFOCUS), Ntf(IDC_TREE, NM_CLICK),
      Ntf(IDC_TREE, TVN_SELCHANGINGW), Ntf(IDC_TREE, TVN_SELCHANGEDW),
      Ntf(IDC_TREE, TVN_ITEMEXPANDINGW), Ntf(IDC_TREE, TVN_ITEMEXPANDEDW),
      // The tab changes on the press and reports the click on the release; it leaves the focus alone.
      Ntf(IDC_TABS, TCN_SELCHANGING), Ntf(IDC_TABS, TCN_SELCHANGE), Ntf(IDC_TABS, NM_CLICK),
  };
  EXPECT_EQ(f.dlg.notes, expected);

  EXPECT_EQ(ctltest::Text(f.Item(IDC_NAME)), u"ab");
  EXPECT_EQ(f.Send(IDC_ROUNDED, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(f.Send(IDC_METRIC, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(f.Send(IDC_IMPERIAL, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(f.Send(IDC_MATERIAL, CB_GETCURSEL), 2);
  EXPECT_EQ(f.Send(IDC_MACHINES, LB_GETCURSEL), 1);
  EXPECT_EQ(f.Send(IDC_TREE, TVM_GETNEXTITEM, TVGN_CARET), reinterpret_cast<LRESULT>(f.dlg.assembly));
  EXPECT_TRUE(f.Send(IDC_TREE, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(f.dlg.assembly), TVIS_EXPANDED) &
              TVIS_EXPANDED);
  EXPECT_EQ(f.Send(IDC_TABS, TCM_GETCURSEL), 1);
  EXPECT_EQ(::GetFocus(), tree);
}

// The spin's arrow and the date picker take the focus as well: on Windows a click on an up-down arrow
// moves the focus to its buddy edit before the step, and the picker tells its parent when it gains and
// loses the focus.
TEST(DialogOfControls, SpinAndDatePickerFocusInWindowsOrder) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  DialogOfControlsFixture f;
  ASSERT_TRUE(f.created);
  ASSERT_EQ(::GetFocus(), f.Item(IDC_NAME));
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<Note> notes;
  };
  const Step steps[] = {
      {"date: click on the month, then Up",
       [&] {
         TestInput::Click(f.Item(IDC_DUE), POINT{4, 6});
         TestInput::Key(VK_UP);
       },
       {Cmd(IDC_NAME, EN_KILLFOCUS), Ntf(IDC_DUE, NM_SETFOCUS), Ntf(IDC_DUE, DTN_DATETIMECHANGE)}},
      {"spin: click on the up arrow",
       [&] {
         RECT r{};
         ::GetClientRect(f.Item(IDC_QUANTITY_SPIN), &r);
         TestInput::Click(f.Item(IDC_QUANTITY_SPIN), POINT{r.right / 2, 2});
       },
       {Ntf(IDC_DUE, NM_KILLFOCUS), Cmd(IDC_QUANTITY, EN_SETFOCUS), Ntf(IDC_QUANTITY_SPIN, UDN_DELTAPOS),
        Cmd(IDC_QUANTITY, EN_UPDATE), Cmd(IDC_QUANTITY, EN_CHANGE)}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    f.dlg.notes.clear();
    step.act();
    Pause();
    EXPECT_EQ(f.dlg.notes, step.notes);
  }
  EXPECT_EQ(::GetFocus(), f.Item(IDC_QUANTITY));
  SYSTEMTIME due{};
  EXPECT_EQ(f.Send(IDC_DUE, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&due)), GDT_VALID);
  EXPECT_EQ(due.wMonth, 4);
  EXPECT_EQ(due.wDay, 15);
  EXPECT_EQ(ctltest::Text(f.Item(IDC_QUANTITY)), u"2");
}
