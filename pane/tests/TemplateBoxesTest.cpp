// The machining template box and the multibody template box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PaneTestSupport.h"
#include "boxes/TemplateBoxes.h"
#include "ui/ctl/ComboBoxControl.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace template_boxes_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using namespace Weldment;

namespace {

// Reads the rows back in index order, so comparing the result with a vector checks the order of
// the list as well as its texts. An empty list gives an empty vector.
std::vector<CString> Entries(CComboBox& list) {
  std::vector<CString> texts;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetLBText(i, text);
    texts.push_back(text);
  }
  return texts;
}

// Sends the box the WM_COMMAND that a child control sends its parent. A combo box sends no
// CBN_SELCHANGE when the program calls SetCurSel, so the tests send it themselves. SendMessage
// returns after the box has handled it, so events can be checked on the next line. The id must
// name an existing child, because its handle is read here.
void Notify(CWnd* box, int id, int code) {
  box->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(box->GetDlgItem(id)->m_hWnd));
}

class UsageBridge : public panetest::PaneBridge {
 public:
  // Borrowed from the test, which must set it before the box sends its first usage text.
  std::vector<std::string>* entries = nullptr;
  void SendUsageText(CString text) override { entries->push_back("usage:" + text.ToUtf8()); }
};

// Subscribers that change the path they are handed.
struct PathTap {
  std::vector<std::string>* entries;
  std::string name;
  void Fire(CString path) {
    entries->push_back(name + "(" + path.ToUtf8() + ")");
    // Overwrites the argument after logging it. If subscribers shared one string, the next one
    // would log "changed" instead of the path.
    path = u"changed";
  }
};

}  // namespace

// Only the last extension goes, so mill.v2.mrvctm shows as mill.v2. Both kinds of slash end the
// folder part, and a dot in a folder name, as in a.b/mill, is not taken for an extension.
TEST(TemplateDisplayName, FileTitleWithoutExtension) {
  const struct {
    const char16_t* path;
    const char16_t* shown;
  } cases[] = {
      {u"C:\\Templates\\mill.mrvctm", u"mill"},   {u"/templates/mill.mrvctm", u"mill"},
      {u"C:\\Templates\\mill", u"mill"},          {u"mill.v2.mrvctm", u"mill.v2"},
      {u"mill", u"mill"},                         {u"/templates/a.b/mill", u"mill"},
  };
  for (const auto& c : cases) EXPECT_EQ(TemplateDisplayName(c.path), CString(c.shown)) << CString(c.path).ToUtf8();
}

TEST(MachiningTemplateDialog, ListSelectionAndEvents) {
  PaneEnvironment env;
  MachiningTemplateDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.MoveWindow(0, 0, 300, 100);
  box.ShowWindow(SW_SHOW);
  EventLog log;
  log.Watch(box.EditTemplateClicked, "EditTemplateClicked");
  log.Watch(box.TemplateChanged, "TemplateChanged");
  log.Watch(box.TemplateListNeeded, "TemplateListNeeded");
  // With true the first entry is selected after the fill; with false, as further down, the fill
  // looks for the path that was selected before.
  box.FillTemplateList({u"/t/steel.mrvctm", u"/t/alu.mrvctm"}, true);
  EXPECT_EQ(Entries(box.GetList()), (std::vector<CString>{u"steel", u"alu"}));
  EXPECT_EQ(box.GetSelectedTemplate(), CString(u"/t/steel.mrvctm"));
  box.GetList().SetCurSel(1);
  box.FillTemplateList({u"/t/brass.mrvctm", u"/T/ALU.mrvctm"}, false);
  EXPECT_EQ(box.GetSelectedTemplate(), CString(u"/T/ALU.mrvctm")) << "the path kept, ignoring case";

  // An empty path is refused, while an unknown one returns true and still leaves the selection
  // alone. The return value therefore does not tell whether a row was found.
  EXPECT_FALSE(box.TrySelectTemplate(u""));
  EXPECT_TRUE(box.TrySelectTemplate(u"/elsewhere/unknown.mrvctm"));
  EXPECT_EQ(box.GetSelectedTemplate(), CString(u"/T/ALU.mrvctm"));
  // The folder differs from the listed one, so the match comes from the shown name, brass, without
  // regard to case. The path read back is the list's own, not the one passed in.
  EXPECT_TRUE(box.TrySelectTemplate(u"/other/BRASS.mrvctm")) << "found by the name shown";
  EXPECT_EQ(box.GetSelectedTemplate(), CString(u"/t/brass.mrvctm"));
  box.SelectTemplate(u"/t/alu.mrvctm");
  EXPECT_EQ(box.GetList().GetCurSel(), 1);
  // Unlike TrySelectTemplate, an empty path here goes back to the first row.
  box.SelectTemplate(u"");
  EXPECT_EQ(box.GetList().GetCurSel(), 0);

  TestInput::Click(box.GetDlgItem(3009)->m_hWnd);
  Notify(&box, 3007, CBN_SELCHANGE);
  Notify(&box, 3007, CBN_SETFOCUS);
  // Exactly three entries: the fills and selections made by the program above raised no event.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"EditTemplateClicked", "TemplateChanged", "TemplateListNeeded(false)"}));
  // The anchor is where the button stood when the last layout began.
  CRect button;
  box.GetDlgItem(3009)->GetWindowRect(&button);
  box.UpdateLayout();
  const CRect anchor = box.GetNotificationAnchor();
  EXPECT_TRUE(::EqualRect(&anchor, &button));
  box.DestroyWindow();
}

TEST(TaskpaneTemplateDialog, ListsPlaceholdersAndEvents) {
  PaneEnvironment env;
  UsageBridge bridge;
  std::vector<std::string> entries;
  bridge.entries = &entries;
  // The bridge is a local of this test, so the services are pointed back at the environment's
  // bridge before the test ends.
  SetPaneServices(&bridge);
  TaskpaneTemplateDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.MoveWindow(0, 0, 300, 160);
  box.ShowWindow(SW_SHOW);
  PathTap first{&entries, "MultibodyTemplateChosen"}, second{&entries, "MultibodyTemplateChosen"};
  box.MultibodyTemplateChosen += std::make_pair(&first, &PathTap::Fire);
  box.MultibodyTemplateChosen += std::make_pair(&second, &PathTap::Fire);
  PathTap sheet{&entries, "SheetMetalTemplateChosen"};
  box.SheetMetalTemplateChosen += std::make_pair(&sheet, &PathTap::Fire);
  EventLog log;
  log.Watch(box.EditTemplateClicked, "EditTemplateClicked");
  log.Watch(box.SheetMetalListNeeded, "SheetMetalListNeeded");
  log.Watch(box.MachiningListNeeded, "MachiningListNeeded");
  log.entries.clear();

  box.FillMultibodyList({u"/t/frame.mrvctw", u"/t/Rack.mrvctw"}, true);
  EXPECT_FALSE(box.SelectMultibodyTemplate(u""));
  EXPECT_EQ(box.GetList(3041).GetCurSel(), 0);
  // Found by name across folders and case. An unknown path returns false here, whereas the
  // machining box's TrySelectTemplate returns true for one.
  EXPECT_TRUE(box.SelectMultibodyTemplate(u"/x/RACK.mrvctw"));
  EXPECT_FALSE(box.SelectMultibodyTemplate(u"/x/none.mrvctw"));
  EXPECT_EQ(box.GetSelectedMultibodyTemplate(), CString(u"/t/Rack.mrvctw"));
  Notify(&box, 3041, CBN_SELCHANGE);
  EXPECT_EQ(entries, (std::vector<std::string>{"MultibodyTemplateChosen(/t/Rack.mrvctw)",
                                               "MultibodyTemplateChosen(/t/Rack.mrvctw)"}))
      << "each subscriber gets its own copy";

  // The placeholder goes once the user opens the list, after the page refilled it.
  entries.clear();
  struct Page {
    TaskpaneTemplateDialog* box;
    // Plays the page's part by refilling the list while the event is still being raised, so the
    // box has to cope with a fill inside its own notification.
    void Refill(bool) { box->FillSheetMetalList({u"/t/steel.mrvcts", u"/t/alu.mrvcts"}); }
  } page{&box};
  box.SheetMetalListNeeded += std::make_pair(&page, &Page::Refill);
  // Set before the fill, which then puts the text 3211 ahead of the names: two templates give
  // three rows.
  box.m_bSheetMetalPlaceholder = true;
  box.FillSheetMetalList({u"/t/steel.mrvcts", u"/t/alu.mrvcts"});
  EXPECT_EQ(Entries(box.GetList(3044)), (std::vector<CString>{env.Text(3211), u"steel", u"alu"}));
  Notify(&box, 3044, CBN_SETFOCUS);
  EXPECT_EQ(Entries(box.GetList(3044)), (std::vector<CString>{u"steel", u"alu"}));
  // With the placeholder gone, alu is row 1 again. The event must carry alu's path, which shows
  // that rows and paths line up after the removal.
  box.SelectSheetMetalTemplate(u"/other/ALU.mrvcts");
  Notify(&box, 3044, CBN_SELCHANGE);
  EXPECT_FALSE(box.m_bSheetMetalPlaceholder);
  EXPECT_EQ(entries, std::vector<std::string>{"SheetMetalTemplateChosen(/t/alu.mrvcts)"});
  box.SelectSheetMetalTemplate(u"/t/missing.mrvcts");
  EXPECT_EQ(box.GetList(3044).GetCurSel(), 1) << "a missing template leaves the selection";

  box.m_bMachiningPlaceholder = false;
  box.FillMachiningList({u"/t/mill.mrvctm"});
  Notify(&box, 3045, CBN_SETFOCUS);
  // The log at the end expects two machining requests, one for the focus and one for this
  // cancelled selection.
  Notify(&box, 3045, CBN_SELENDCANCEL);
  EXPECT_EQ(Entries(box.GetList(3045)), std::vector<CString>{u"mill"});

  entries.clear();
  // One click does two things: it sends the usage text to the bridge and raises the event. They
  // land in separate vectors, so their order is not checked.
  TestInput::Click(box.GetDlgItem(3046)->m_hWnd);
  EXPECT_EQ(entries, std::vector<std::string>{"usage:Template editor launched"});
  EXPECT_EQ(log.entries, (std::vector<std::string>{"SheetMetalListNeeded(false)", "MachiningListNeeded(false)",
                                                   "MachiningListNeeded(false)", "EditTemplateClicked"}));
  SetPaneServices(&env.bridge);
  box.DestroyWindow();
}

TEST(TaskpaneTemplateDialog, ErrorPictures) {
  PaneEnvironment env;
  TaskpaneTemplateDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.MoveWindow(0, 0, 300, 160);
  box.ShowWindow(SW_SHOW);
  // The picture 3042 and the error sign 3403 share one place, and one of them is visible at a
  // time.
  auto* sheetPicture = static_cast<mvcPictureView*>(box.GetDlgItem(3042));
  auto* sheetError = static_cast<mvcPictureView*>(box.GetDlgItem(3403));
  EXPECT_TRUE(sheetPicture->IsWindowVisible());
  EXPECT_FALSE(sheetError->IsWindowVisible());
  box.ShowSheetMetalError(true);
  EXPECT_FALSE(sheetPicture->IsWindowVisible());
  EXPECT_TRUE(sheetError->IsWindowVisible());
  EXPECT_EQ(sheetError->GetToolTipText(), env.Text(3026));
  // The error sign takes the picture's place on the sheet-metal row.
  CRect sign, list;
  sheetError->GetWindowRect(&sign);
  box.GetDlgItem(3044)->GetWindowRect(&list);
  EXPECT_EQ(sign.Width(), 20);
  // One pixel of slack allows for rounding when heights are halved.
  EXPECT_NEAR(sign.CenterPoint().y, list.CenterPoint().y, 1);
  EXPECT_LT(sign.right, list.left);

  // A repeated state changes nothing, even after the pictures were moved about.
  sheetError->ShowWindow(SW_HIDE);
  // The sign was hidden without the box knowing, so it would reappear here if the box applied the
  // state again.
  box.ShowSheetMetalError(true);
  EXPECT_FALSE(sheetError->IsWindowVisible());
  box.ShowSheetMetalError(false);
  EXPECT_TRUE(sheetPicture->IsWindowVisible());
  EXPECT_EQ(sheetPicture->GetToolTipText(), CString());
  // The machining row has its own sign and its own tooltip text, independent of the sheet-metal
  // row.
  box.ShowMachiningError(true);
  EXPECT_TRUE(box.GetDlgItem(3404)->IsWindowVisible());
  EXPECT_EQ(static_cast<mvcPictureView*>(box.GetDlgItem(3404))->GetToolTipText(), env.Text(3028));
  box.DestroyWindow();
}

}  // namespace template_boxes_test
