// What the tree library's tests share: a bridge that hands out a unit system with either decimal
// separator, a resource manager of test images and an owner-draw service that draws plainly; nodes that
// count their lives; and a frame window with a tree control in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "EstimateTreeServices.h"
#include "NeutralBridge.h"
#include "ResourceManagerInterface.h"
#include "TreeViewNode.h"
#include "UnitSystemInterface.h"
#include "mvcDrawItemInterface.h"
#include "mvcTreeView.h"

#include "base/CodePage.h"
#include "ui/WinUser.h"
#include "ui/ctl/ScrollBarControl.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CClientDC.h"
#include "ui/draw/CDC.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/TextMeasure.h"
#include "ui/mfc/CWnd.h"
#include "ui/res/Resources.h"

namespace treetest {

// The tree library's English language module, from the sources.
inline CString TreeModulePath() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  const std::string path = std::string(root ? root : ".") + "/resources/lang/english/EstimateTreeResU.mrvres";
  return CString(mrv::Utf8ToUtf16(path).c_str());
}

// Costs as "$1,234.50"-free plain numbers with the chosen separator; kind 12 a plain number as the bridge
// writes it; other kinds with a unit text.
class TestUnits : public UnitSystemInterface {
 public:
  explicit TestUnits(CString separator = u".") : m_separator(separator) {}
  void SetUnitSystem(int32_t, const CString& separator, const CString&) override { m_separator = separator; }
  void SetCurrencySymbol(const CString&) override {}
  void SetDecimalSeparator(const CString& separator) override { m_separator = separator; }
  double ParseNumber(const CString& text) const override {
    CString copy = text;
    copy.Replace(u",", u".");
    const std::string utf8 = mrv::Utf16ToUtf8(std::u16string(copy.GetString(), static_cast<size_t>(copy.GetLength())));
    return std::strtod(utf8.c_str(), nullptr);
  }
  CString Format(int32_t kind, double value, int32_t decimals) const override {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    CString number(mrv::Utf8ToUtf16(buffer).c_str());
    number.Replace(u".", m_separator);
    if (kind == 3) return u"$" + number;
    if (kind == 12) return number;
    CString unit;
    unit.Format(u" k%d", kind);
    return number + unit;
  }
  CString GetUnitSymbol(int32_t kind) const override {
    CString unit;
    unit.Format(u"u%d", kind);
    return unit;
  }
  CString GetRateUnitSymbol(int32_t a, int32_t b) const override { return GetUnitSymbol(a) + u"/" + GetUnitSymbol(b); }
  bool UsesDecimalComma() const override { return m_separator == u","; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return 1; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }

 private:
  CString m_separator;
};

// The host's drawing as a plain stand-in: a blue selection band and a small square glyph, filled for an
// open row and outlined for a closed one. Every call is counted.
class TestDrawItem : public mvcDrawItemInterface {
 public:
  void DrawItem(HDC, const RECT&, short, short, short, short, long, short, short, short) override {}
  void DrawItem2(HDC hdc, const RECT& rect, short expanded, short) override {
    ++glyphs;
    CDC* dc = CDC::FromHandle(hdc);
    CRect box(rect.left + 6, rect.top + 6, rect.left + 14, rect.top + 14);
    CBrush frame(RGB(60, 60, 60));
    if (expanded) dc->FillRect(&box, &frame);
    else dc->FrameRect(&box, &frame);
  }
  void DrawItem3(HDC hdc, const RECT& rect, short, short) override {
    ++selections;
    CDC::FromHandle(hdc)->FillSolidRect(&rect, RGB(204, 228, 247));
  }
  uint32_t GetHostColor3() override { return 0xFFFFFFFF; }
  void RefreshHostSettings(VARIANT*, VARIANT) override {}
  uint32_t GetHostColor1() override { return 0xFF202020; }

  int glyphs = 0;
  int selections = 0;
};

class TestImage : public ResourceInterface, public ResourceImageInterface {
 public:
  TestImage(CString name, std::shared_ptr<Gdiplus::Bitmap> image) : m_name(name), m_image(std::move(image)) {}
  CString GetName() const override { return m_name; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  CString m_name;
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

class TestResources : public ResourceManagerInterface {
 public:
  std::shared_ptr<ResourceInterface> GetResource(const CString& name) const override {
    ++requests;
    auto found = images.find(name);
    return found == images.end() ? nullptr : found->second;
  }
  int32_t GetLoadPolicy() const override { return 1; }
  std::map<CString, std::shared_ptr<ResourceInterface>> images;
  mutable int requests = 0;
};

class TestBridge : public NeutralBridge {
 public:
  std::shared_ptr<UnitSystemInterface> units = std::make_shared<TestUnits>();
  std::shared_ptr<TestResources> resources = std::make_shared<TestResources>();
  std::shared_ptr<TestDrawItem> drawItem = std::make_shared<TestDrawItem>();
  HMODULE treeResources = nullptr;
  int serviceCalls = 0;

  std::shared_ptr<WeldmentPrjInterface> GetEngine() override {
    ++serviceCalls;
    return nullptr;
  }
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override {
    ++serviceCalls;
    return units;
  }
  std::shared_ptr<ResourceManagerInterface> GetResourceManager() override {
    ++serviceCalls;
    return resources;
  }
  HMODULE GetTreeViewResourceModule() override { return treeResources; }
  std::shared_ptr<mvcDrawItemInterface> GetDrawItem() override {
    ++serviceCalls;
    return drawItem;
  }
  uint32_t GetHostColor3() override { return 0xFFFFFFFF; }
  uint32_t GetHostColor1() override { return 0xFF202020; }
};

// A row with settable answers whose lives are counted, so that a test sees every node freed.
class CountingNode : public TreeViewNode {
 public:
  static int& Alive() {
    static int alive = 0;
    return alive;
  }
  CountingNode(const CString& name, double value = 0.0, uintptr_t key = 0) : TreeViewNode(nullptr), value(value), key(key) {
    m_name = name;
    ++Alive();
  }
  ~CountingNode() override { --Alive(); }

  uintptr_t GetKey() override { return key; }
  double GetValue() override { return value; }
  void SetValue(double v) override { value = v; }
  void GetTime(double& m) override { m = minutes; }
  void SetTime(double m) override { minutes = m; }
  bool IsValueOverridden() override { return overridden; }
  bool IsTimeOverridden() override { return overridden; }
  bool IsValueEditable() override { return valueEditable; }
  bool IsTimeEditable() override { return timeEditable; }
  bool CanRename() override { return renameable; }
  CString GetImageName() override { return image; }
  bool HidesValueWhenExpanded() override { return folder; }
  void GetEditText(CString& out) override { out.Format(u"%.2f", value); }
  bool CanDropOn(TreeViewNode* target) override { return dropTargets.count(target) != 0; }
  bool DropOn(TreeViewNode* target) override {
    dropped.push_back(target);
    return dropTargets.count(target) != 0;
  }
  void ShowContextMenu(mvcTreeView*, CPoint*) override { ++menus; }
  CString GetToolTip(int part) override {
    CString tip;
    tip.Format(u"part %d", part);
    return tip;
  }

  double value;
  uintptr_t key;
  double minutes = 0;
  bool overridden = false;
  bool valueEditable = true;
  bool timeEditable = false;
  bool renameable = true;
  bool folder = false;
  CString image;
  std::set<TreeViewNode*> dropTargets;
  std::vector<TreeViewNode*> dropped;
  int menus = 0;
};

// The bridge's services held for a test, and a fixed advance for text so that widths are exact.
class ServicesScope {
 public:
  explicit ServicesScope(TestBridge& bridge) { mrv::tree::TakeServices(&bridge); }
  ~ServicesScope() { mrv::tree::ReleaseServices(); }
};

class FixedTextScope {
 public:
  FixedTextScope()
      : m_fixed(mrv::ui::TextMeasure::IsFixedAdvance()),
        m_advance(mrv::ui::TextMeasure::FixedAdvance()),
        m_line(mrv::ui::TextMeasure::FixedLineHeight()) {
    mrv::ui::TextMeasure::SetFixedAdvance(7, 14);
  }
  ~FixedTextScope() {
    if (m_fixed) mrv::ui::TextMeasure::SetFixedAdvance(m_advance, m_line);
    else mrv::ui::TextMeasure::SetRealFonts();
  }

 private:
  bool m_fixed;
  int m_advance, m_line;
};

// A frame window of the class layer (so that the tree's notifications come back to it reflected) holding a
// tree control, initialised, with buttons and lines.
class TreeFrame {
 public:
  explicit TreeFrame(int width = 300, int height = 200, DWORD treeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_FULLROWSELECT) {
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &::DefWindowProcW;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
      wc.lpszClassName = u"TreeTestFrame";
      return ::RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    CRect r(10, 10, 10 + width, 10 + height);
    ::AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION, FALSE, 0);
    frame.CreateEx(0, u"TreeTestFrame", u"Tree", WS_POPUP | WS_CAPTION | WS_VISIBLE, r, nullptr, 0);
    tree = new mvcTreeView;
    tree->Create(WS_CHILD | WS_VISIBLE | treeStyle, CRect(0, 0, width, height), &frame, 1001);
    tree->Initialize();
  }
  ~TreeFrame() {
    frame.DestroyWindow();
    delete tree;
  }

  // The client point of the middle of a row's label, and of its value area.
  CPoint LabelPoint(TreeViewNode* node) const {
    CRect text;
    tree->GetItemRect(tree->GetNodeItem(node), &text, TRUE);
    return CPoint(text.left + 3, text.CenterPoint().y);
  }
  CPoint ValuePoint(TreeViewNode* node) const {
    CRect client, text;
    tree->GetClientRect(&client);
    tree->GetItemRect(tree->GetNodeItem(node), &text, TRUE);
    return CPoint(client.right - 12, text.CenterPoint().y);
  }
  CPoint EmptyRowPoint(TreeViewNode* node) const {
    CRect client, text;
    tree->GetClientRect(&client);
    tree->GetItemRect(tree->GetNodeItem(node), &text, TRUE);
    return CPoint((text.right + client.right) / 2 - 40, text.CenterPoint().y);
  }

  CWnd frame;
  mvcTreeView* tree = nullptr;
};

}  // namespace treetest
