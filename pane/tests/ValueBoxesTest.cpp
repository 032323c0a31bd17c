// The quantity, shop rate and markup boxes and the update notice.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "PaneTestSupport.h"
#include "boxes/TaskpaneUpdateResultsDialog.h"
#include "boxes/ValueBoxes.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/CComboBox.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/Gdiplus.h"

// Its own namespace, so that it compiles in one batch with the other tests of the pane.
namespace value_boxes_test {

using mrv::ui::TestInput;
using panetest::EventLog;
using panetest::PaneEnvironment;
using namespace Weldment;

namespace {

CString TextOf(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItem(id)->GetWindowText(text);
  return text;
}

// Creates and shows the quantity box, and destroys its window when the test leaves scope, even
// after a failed ASSERT. The environment is only borrowed and must outlive it.
struct QuantityFixture {
  explicit QuantityFixture(PaneEnvironment& env) : box(env.module) {
    EXPECT_EQ(box.CreateBox(&env.parent), 1);
    box.MoveWindow(0, 0, 300, 120);
    box.ShowWindow(SW_SHOW);
    // Subscribed after the box is created and shown, so the log starts with what the test itself
    // does.
    log.Watch(box.TotalQuantityChanged, "TotalQuantityChanged");
    log.Watch(box.LotSizeChanged, "LotSizeChanged");
    log.Watch(box.LotSizeListChanged, "LotSizeListChanged");
  }
  ~QuantityFixture() { box.DestroyWindow(); }
  TaskpaneQuantityDialog box;
  EventLog log;
};

// Presses the upper (up) or lower half of a spin.
void Spin(CWnd* box, int id, bool up) {
  CRect r;
  box->GetDlgItem(id)->GetClientRect(&r);
  // The client area starts at 0,0, so y = 2 lies in the upper button and height - 3 in the lower
  // one, both just inside the edge.
  TestInput::Click(box->GetDlgItem(id)->m_hWnd, POINT{r.Width() / 2, up ? 2 : r.Height() - 3});
}

}  // namespace

// A quantity is a whole number from 1 to INT_MAX, with spaces around it allowed; zero, signs
// without digits, fractions and numbers too large give kRefusedQuantity. Each text goes through
// the free function and through both edits, so the three must agree.
TEST(TaskpaneQuantityDialog, ReadsQuantities) {
  const struct {
    const char16_t* text;
    int value;
  } cases[] = {{u"", kRefusedQuantity},    {u"12a", kRefusedQuantity},       {u"abc", kRefusedQuantity},
               {u"250", 250},                {u" 7 ", 7},                        {u"2147483647", INT_MAX},
               {u"-3", kRefusedQuantity},    {u"0", kRefusedQuantity},           {u"12.5", kRefusedQuantity},
               {u"99999999999", kRefusedQuantity}, {u"+", kRefusedQuantity}};
  PaneEnvironment env;
  QuantityFixture f(env);
  for (const auto& c : cases) {
    EXPECT_EQ(ReadQuantityText(c.text), c.value) << CString(c.text).ToUtf8();
    f.box.GetDlgItem(3172)->SetWindowText(c.text);
    EXPECT_EQ(f.box.GetTotalQuantity(), c.value);
    f.box.GetDlgItem(3173)->SetWindowText(c.text);
    EXPECT_EQ(f.box.GetLotSize(), c.value);
  }
  EXPECT_TRUE(f.box.SetTotalQuantityAndNotify(40));
  EXPECT_EQ(TextOf(&f.box, 3172), CString(u"40"));
  // One entry only: the 22 texts set in the loop, 11 in each edit, raised nothing.
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"TotalQuantityChanged"});
}

TEST(TaskpaneQuantityDialog, SpinsStayInRange) {
  PaneEnvironment env;
  QuantityFixture f(env);
  // The edit shows 0 while the spin's own position is 100, so the first step up gives 101 and not
  // 1.
  EXPECT_EQ(TextOf(&f.box, 3172), CString(u"0"));
  Spin(&f.box, 3174, true);
  EXPECT_EQ(TextOf(&f.box, 3172), CString(u"101")) << "the spin starts at 100";
  // The up-down reports the click twice: as the value and as the thumb position.
  EXPECT_EQ(f.log.entries, (std::vector<std::string>{"TotalQuantityChanged", "TotalQuantityChanged"}));

  // One step above INT_MAX would overflow an int, so the spin has to stop there. At the lower end
  // the lot size stops at 1, since 0 is a refused quantity.
  f.box.SetTotalQuantity(INT_MAX);
  Spin(&f.box, 3174, true);
  EXPECT_EQ(TextOf(&f.box, 3172), CString(u"2147483647"));
  f.box.SetLotSize(1);
  Spin(&f.box, 3175, false);
  EXPECT_EQ(TextOf(&f.box, 3173), CString(u"1"));

  // Typed and committed, the spin steps on from the typed number.
  f.log.Clear();
  HWND edit = f.box.GetDlgItem(3172)->m_hWnd;
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  // Replaces the selected text. Enter commits it with a single event, where a click on the spin
  // raises two.
  TestInput::TypeText(u"500");
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"TotalQuantityChanged"});
  // 500 + 1: the commit also moved the spin's position. Without that the step would go on from the
  // spin's earlier position.
  Spin(&f.box, 3174, true);
  EXPECT_EQ(TextOf(&f.box, 3172), CString(u"501"));

  // Letters are refused: the text stays and the balloon names the rule.
  TestInput::TypeText(u"x");
  EXPECT_EQ(TextOf(&f.box, 3172), CString(u"501"));
  mrv::ui::EditBalloonTip tip;
  ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &tip));
  EXPECT_TRUE(tip.shown);
  EXPECT_EQ(tip.text, env.Text(3168));
}

TEST(TaskpaneQuantityDialog, LotSizeList) {
  PaneEnvironment env;
  QuantityFixture f(env);
  auto* list = static_cast<CComboBox*>(f.box.GetDlgItem(3245));
  // The checked rows fit powers of two counted from 1: row 6 holds 64 and row 8, the last, 256.
  ASSERT_EQ(list->GetCount(), 9);
  CString last;
  list->GetLBText(8, last);
  EXPECT_EQ(last, CString(u"256"));
  EXPECT_FALSE(list->IsWindowVisible());
  // List mode puts the combo box in place of the lot size edit and its spin, and changes the
  // caption from text 3164 to 3266.
  f.box.SetListMode(true);
  EXPECT_TRUE(list->IsWindowVisible());
  EXPECT_FALSE(f.box.GetDlgItem(3173)->IsWindowVisible());
  EXPECT_FALSE(f.box.GetDlgItem(3175)->IsWindowVisible());
  EXPECT_EQ(TextOf(&f.box, 3171), env.Text(3266));

  f.box.SetLotSize(64);
  EXPECT_EQ(list->GetCurSel(), 6);
  EXPECT_EQ(f.box.GetLotSize(), 64);
  // 3 is not among the rows, so nothing is selected and the number stands in the list's edit
  // field. GetLotSize has to read that text, as there is no row to read.
  f.box.SetLotSize(3);
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(TextOf(&f.box, 3245), CString(u"3"));
  EXPECT_EQ(f.box.GetLotSize(), 3);
  list->SetCurSel(2);
  f.box.SendMessage(WM_COMMAND, MAKEWPARAM(3245, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list->m_hWnd));
  // A choice from the list raises its own event and not LotSizeChanged, and the SetLotSize calls
  // above raised neither.
  EXPECT_EQ(f.log.entries, std::vector<std::string>{"LotSizeListChanged"});

  f.box.SetListMode(false);
  EXPECT_EQ(TextOf(&f.box, 3171), env.Text(3164));
  f.box.SetLotSize(8);
  EXPECT_EQ(TextOf(&f.box, 3173), CString(u"8"));
  f.box.EnableInputs(false);
  for (int id : {3172, 3174, 3173, 3175}) EXPECT_FALSE(f.box.GetDlgItem(id)->IsWindowEnabled()) << id;
}

TEST(TaskpaneQuantityDialog, KeepsTab) {
  PaneEnvironment env;
  QuantityFixture f(env);
  CWnd* total = f.box.GetDlgItem(3172);
  CWnd* lot = f.box.GetDlgItem(3173);
  CWnd* list = f.box.GetDlgItem(3245);
  // The rows run in order on one box, each setting its mode and focus first. With the flag true,
  // the call keeps Tab in list mode with the focus outside, or in edit mode on the lot size. With
  // it false, list mode moves the focus from the total to the list and keeps Tab; from the list
  // itself it lets Tab go.
  const struct {
    bool listMode;
    CWnd* focus;
    bool flag;
    bool keeps;
    CWnd* focusAfter;
  } cases[] = {
      {false, lot, true, true, lot},        {false, total, true, false, total}, {false, nullptr, true, false, nullptr},
      {true, nullptr, true, true, nullptr}, {true, total, false, true, list},   {false, total, false, false, total},
      {true, list, false, false, list},
  };
  for (const auto& c : cases) {
    f.box.SetListMode(c.listMode);
    // A null focus stands for a focus outside the box, so the parent window takes it.
    if (c.focus) c.focus->SetFocus();
    else ::SetFocus(env.parent.m_hWnd);
    EXPECT_EQ(f.box.KeepsTab(c.flag), c.keeps) << c.listMode << c.flag;
    if (c.focusAfter) {
      // An editable list passes the focus on to its edit field.
      const HWND focus = ::GetFocus();
      EXPECT_TRUE(focus == c.focusAfter->m_hWnd || ::IsChild(c.focusAfter->m_hWnd, focus));
    }
  }
}

TEST(ShopRateDialog, RateHeaderAndReset) {
  PaneEnvironment env;
  ShopRateDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.AddHeaderCheckBox(ShopRateDialog::kHeaderCheck);
  box.MoveWindow(0, 0, 300, 80);
  box.ShowWindow(SW_SHOW);
  EventLog log;
  log.Watch(box.ShopRateChanged, "ShopRateChanged");
  log.Watch(box.ShopRateToggled, "ShopRateToggled");
  log.Watch(box.ShopRateReset, "ShopRateReset");
  // Setting the rate from code raises no event, as the log below shows, and works while the inputs
  // are still disabled.
  box.SetShopRate(65);
  EXPECT_EQ(TextOf(&box, 3095), CString(u"65.00"));
  EXPECT_EQ(TextOf(&box, 3096), u"EUR/" + env.Text(3196));
  EXPECT_FALSE(box.GetDlgItem(3131)->IsWindowEnabled());
  ::SendMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(ShopRateDialog::kHeaderCheck, BN_CLICKED), 0);
  EXPECT_TRUE(box.GetDlgItem(3095)->IsWindowEnabled());
  EXPECT_TRUE(box.GetDlgItem(3131)->IsWindowEnabled());
  // Pressed only now, because the reset button is disabled until the header check box is ticked.
  TestInput::Click(box.GetDlgItem(3131)->m_hWnd);
  HWND edit = box.GetDlgItem(3095)->m_hWnd;
  ::SetWindowTextW(edit, u"72.5");
  // The box takes this message, with the edit's handle as LPARAM, as the commit of the text: it
  // raises ShopRateChanged.
  box.SendMessage(WM_USER + 100, 0, reinterpret_cast<LPARAM>(edit));
  EXPECT_DOUBLE_EQ(box.GetShopRate(), 72.5);
  ::SendMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(ShopRateDialog::kHeaderCheck, BN_CLICKED), 0);
  EXPECT_FALSE(box.GetDlgItem(3095)->IsWindowEnabled());
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"ShopRateToggled", "ShopRateReset", "ShopRateChanged", "ShopRateToggled"}));
  // This second message from the edit makes the box show the balloon with text 3193.
  box.SendMessage(WM_USER + 104, 0, reinterpret_cast<LPARAM>(edit));
  mrv::ui::EditBalloonTip tip;
  ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &tip));
  EXPECT_EQ(tip.text, env.Text(3193));
  box.DestroyWindow();
}

TEST(TaskpaneMarkupDiscountDialog, PercentTypeAndHeader) {
  PaneEnvironment env;
  TaskpaneMarkupDiscountDialog box(env.module);
  ASSERT_EQ(box.CreateBox(&env.parent), 1);
  box.AddHeaderCheckBox(TaskpaneMarkupDiscountDialog::kHeaderCheck);
  box.MoveWindow(0, 0, 300, 80);
  box.ShowWindow(SW_SHOW);
  // Collapsed first, so that ticking the header can be seen to expand the box.
  box.SetExpanded(false);
  EventLog log;
  log.Watch(box.MarkupTypeChanged, "MarkupTypeChanged");
  log.Watch(box.MarkupPercentChanged, "MarkupPercentChanged");
  log.Watch(box.MarkupToggled, "MarkupToggled");
  EXPECT_FALSE(box.GetDlgItem(3176)->IsWindowEnabled());

  // The box takes a fraction and shows it times 100 with one decimal: 0.125 becomes 12.5%. Code
  // may set a negative value, a discount of 5 percent being -0.05.
  const struct {
    double fraction;
    const char16_t* shown;
  } cases[] = {{0.125, u"12.5%"}, {0, u"0.0%"}, {-0.05, u"-5.0%"}, {1, u"100.0%"}};
  for (const auto& c : cases) {
    box.SetMarkupPercent(c.fraction);
    EXPECT_EQ(TextOf(&box, 3177), CString(c.shown));
    // Compared with a tolerance, since going through text and a division by 100 need not give the
    // same double.
    EXPECT_NEAR(box.GetMarkupPercent(), c.fraction, 1e-12);
  }

  ::SendMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(TaskpaneMarkupDiscountDialog::kHeaderCheck, BN_CLICKED), 0);
  EXPECT_TRUE(box.IsExpanded());
  EXPECT_TRUE(box.GetDlgItem(3177)->IsWindowEnabled());
  box.SelectMarkupType(1);
  auto* type = static_cast<CComboBox*>(box.GetDlgItem(3176));
  // Position 1 is already selected, so its notification raises nothing; the first 0 is new and
  // raises the event; the second 0 repeats it. Three notifications give one MarkupTypeChanged.
  for (int position : {1, 0, 0}) {
    type->SetCurSel(position);
    box.SendMessage(WM_COMMAND, MAKEWPARAM(3176, CBN_SELCHANGE), reinterpret_cast<LPARAM>(type->m_hWnd));
  }
  HWND edit = box.GetDlgItem(3177)->m_hWnd;
  ::SetFocus(edit);
  ::SendMessageW(edit, EM_SETSEL, 0, -1);
  // Typed key by key: 1 and 15 are accepted, then the last 0 would make 150 and is refused, which
  // leaves 15.
  TestInput::TypeText(u"150");
  EXPECT_EQ(TextOf(&box, 3177), CString(u"15")) << "above 100 is refused";
  mrv::ui::EditBalloonTip tip;
  ASSERT_TRUE(mrv::ui::GetEditBalloonTip(edit, &tip));
  EXPECT_EQ(tip.text, env.Text(3168));
  TestInput::Key(VK_RETURN);
  EXPECT_NEAR(box.GetMarkupPercent(), 0.15, 1e-12);
  ::SendMessageW(box.m_hWnd, WM_COMMAND, MAKEWPARAM(TaskpaneMarkupDiscountDialog::kHeaderCheck, BN_CLICKED), 0);
  EXPECT_FALSE(box.IsExpanded());
  EXPECT_FALSE(box.GetDlgItem(3177)->IsWindowEnabled());
  // The percentage is committed by Enter and again as the disabled edit loses the focus; the type only when
  // its position is new.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"MarkupToggled", "MarkupTypeChanged", "MarkupPercentChanged",
                                                   "MarkupPercentChanged", "MarkupToggled"}));

  box.SetFixedTypeMode(true);
  EXPECT_FALSE(type->IsWindowVisible());
  EXPECT_TRUE(box.GetDlgItem(3358)->IsWindowVisible());
  EXPECT_EQ(TextOf(&box, 3358), env.Text(3360));
  // Ticks the header from code and enables the edit again, which the last click on the header had
  // disabled.
  box.SetMarkupEnabled(true);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_TRUE(box.GetDlgItem(3177)->IsWindowEnabled());
  box.DestroyWindow();
}

namespace {
// Paints its window pure red, for WM_PRINT as well.
struct RedPainter {
  static inline WNDPROC base = nullptr;  // the static's own procedure frees its state on destruction
  // Both handled messages carry the device context in wParam, so one branch serves them.
  // Everything else goes to the procedure saved in base, which must be set before a further
  // message arrives. As base is a single static, it serves one replaced procedure at a time.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PRINTCLIENT || msg == WM_ERASEBKGND) {
      RECT r{};
      ::GetClientRect(hwnd, &r);
      HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
      ::FillRect(reinterpret_cast<HDC>(wParam), &r, red);
      ::DeleteObject(red);
      // For WM_ERASEBKGND a nonzero result says the background is done, so it is not erased again.
      return 1;
    }
    return ::CallWindowProcW(base, hwnd, msg, wParam, lParam);
  }
};
}  // namespace

TEST(TaskpaneUpdateResultsDialog, ClickAndDarkenedPicture) {
  PaneEnvironment env;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // GDI+ must be running before the first bitmap is made, and its objects must be gone before the
  // shutdown. The inner block ends the lifetime of the windows and pictures in time for that.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    // A dashboard in pure red.
    CWnd source;
    source.Attach(::CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, env.parent.m_hWnd,
                                    nullptr, nullptr, nullptr));
    RedPainter::base = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(source.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RedPainter::Proc)));

    TaskpaneUpdateResultsDialog notice(env.module);
    ASSERT_TRUE(notice.CreateNotice(&env.parent));
    notice.MoveWindow(0, 0, 200, 150);
    notice.ShowWindow(SW_SHOW);
    EXPECT_EQ(notice.m_iState, -1);
    EventLog log;
    log.Watch(notice.Clicked, "Clicked");

    // Composes a new picture on each call, so a changed snapshot source shows up in the next
    // pixel.
    auto pixel = [&]() {
      const std::unique_ptr<Gdiplus::Bitmap> picture = notice.ComposePicture();
      Gdiplus::Color colour;
      picture->GetPixel(100, 10, &colour);
      return colour;
    };
    // Black at alpha 200 over the ground: 55/255 of the ground is left.
    Gdiplus::Color grey = pixel();
    // 247 * 55 / 255 gives 53 in whole numbers; the slack of 2 allows for rounding in the blend.
    EXPECT_NEAR(grey.GetR(), 247 * 55 / 255, 2);
    EXPECT_EQ(grey.GetR(), grey.GetB());
    // As the owner does: the dashboard is hidden under the notice, which shows its picture darkened.
    source.ShowWindow(SW_HIDE);
    // The source is hidden by now, so its pixels cannot be copied from the screen; the window has
    // to draw itself into the picture. Red comes out as 255 * 55 / 255 = 55 with no green, which
    // the grey ground could not give.
    notice.m_hSnapshotSource = source.m_hWnd;
    Gdiplus::Color red = pixel();
    EXPECT_NEAR(red.GetR(), 255 * 55 / 255, 2);
    EXPECT_EQ(red.GetG(), 0);

    // Only state 2 swallows the click; 1, 3 and the initial -1 raise the event.
    const struct {
      int state;
      bool raises;
    } cases[] = {{1, true}, {3, true}, {2, false}, {-1, true}};
    for (const auto& c : cases) {
      log.Clear();
      notice.m_iState = c.state;
      TestInput::Reset();
      TestInput::Click(notice.m_hWnd, POINT{20, 10});
      EXPECT_EQ(log.entries.size(), c.raises ? 1u : 0u) << c.state;
    }

    // The message takes the lines its words need, plus one, and sits in the middle.
    notice.SetMessage(env.Text(3021));
    notice.FitMessage();
    CRect label;
    notice.GetDlgItem(3178)->GetWindowRect(&label);
    // GetWindowRect gives screen coordinates, while the checks on position are relative to the
    // notice. The second reading below needs no conversion, as it uses only the height.
    notice.ScreenToClient(&label);
    EXPECT_GE(label.Height(), 3 * 14) << "two lines at 14 pixels and one more";
    // Half of the notice's height of 150, give or take a pixel for rounding.
    EXPECT_NEAR(label.top + label.Height() / 2, 75, 1);
    EXPECT_EQ(label.left, 20) << "centred, 10 to the right";
    notice.SetMessage(u"Short");
    notice.FitMessage();
    notice.GetDlgItem(3178)->GetWindowRect(&label);
    // One line for the word and one more, 28 pixels: the label also shrinks when a shorter message
    // follows a longer one.
    EXPECT_EQ(label.Height(), 2 * 14);
    notice.DestroyWindow();
    source.DestroyWindow();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace value_boxes_test
