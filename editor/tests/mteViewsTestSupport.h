// Shared by the tests of the cell controls, page bases, filter bar and operation grids: the test
// language module (every text "#<id>"), a resource manager handing out plain images by name, and a
// dialog hosting one grid window.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/mteEditorServices.h"
#include "NeutralMaterialManager.h"
#include "mvcMessageBox.h"
#include "grid/CGXGridWnd.h"
#include "ui/TestInput.h"
#include "ui/draw/Gdiplus.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"

namespace mtetest {

inline HINSTANCE LanguageModule() {
  static HINSTANCE module = [] {
    const char* dir = std::getenv("MRV_TEST_DATA");
    CString error;
    HINSTANCE h = mrv::res::LoadResourceModule(CString::FromUtf8(std::string(dir ? dir : ".") + "/mteViewsTestResU.mrvres"), &error);
    EXPECT_NE(h, nullptr) << error.ToUtf8();
    return h;
  }();
  return module;
}

inline std::string Utf8(const CString& s) { return s.ToUtf8(); }

class FakeImage : public ResourceInterface, public ResourceImageInterface {
 public:
  FakeImage(const CString& name, int w, int h) : m_name(name), m_image(std::make_shared<Gdiplus::Bitmap>(w, h)) {}
  CString GetName() const override { return m_name; }
  void Load() override {}
  std::shared_ptr<Gdiplus::Bitmap> GetImage() override { return m_image; }

 private:
  CString m_name;
  std::shared_ptr<Gdiplus::Bitmap> m_image;
};

class FakeResourceManager : public ResourceManagerInterface {
 public:
  void Add(const CString& name, int w, int h) { m_images[Utf8(name)] = std::make_shared<FakeImage>(name, w, h); }
  std::shared_ptr<ResourceInterface> GetResource(const CString& name) const override {
    auto it = m_images.find(Utf8(name));
    return it == m_images.end() ? nullptr : it->second;
  }
  int32_t GetLoadPolicy() const override { return 0; }

 private:
  std::map<std::string, std::shared_ptr<FakeImage>> m_images;
};

// Sets the editor services for a test's life and clears them after.
struct ServicesScope {
  explicit ServicesScope(Weldment::mteEditorServices services) { Weldment::SetEditorServices(services); }
  ~ServicesScope() { Weldment::SetEditorServices({}); }
};

// A top-level dialog holding one grid window of the given class, subclassed and initialised.
template <class Grid>
class GridHost {
 public:
  static constexpr UINT kGridId = 1004;
  template <class... Args>
  explicit GridHost(Args&&... args) : grid(std::forward<Args>(args)...) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 500;
    layout.cy = 300;
    mrv::res::DialogItem item;
    item.className = u"GXWND";
    item.id = kGridId;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.cx = 100;
    item.cy = 100;
    layout.items.push_back(item);
    created = dialog.CreateIndirect(layout) && grid.SubclassDlgItem(kGridId, &dialog);
    dialog.MoveWindow(20, 20, 520, 320);
    grid.MoveWindow(0, 40, 480, 240);
    grid.Initialize();
    mrv::ui::TestInput::Reset();
  }
  ~GridHost() {
    if (dialog.m_hWnd) dialog.DestroyWindow();
  }
  POINT CellPoint(ROWCOL r, ROWCOL c) const {
    const CRect rect = grid.CalcRectFromRowCol(r, c);
    return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd,
                                           POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  }
  void Click(ROWCOL r, ROWCOL c) { mrv::ui::TestInput::ClickAt(CellPoint(r, c)); }

  CDialog dialog;
  Grid grid;
  bool created = false;
};

}  // namespace mtetest

namespace mtetest {

// Unit texts as "u<kind>"; the unit system number is settable.
class FakeUnitSystem : public UnitSystemInterface {
 public:
  int32_t system = 1;
  void SetUnitSystem(int32_t s, const CString&, const CString&) override { system = s; }
  void SetCurrencySymbol(const CString&) override {}
  void SetDecimalSeparator(const CString&) override {}
  double ParseNumber(const CString&) const override { return 0.0; }
  CString Format(int32_t, double, int32_t) const override { return CString(); }
  CString GetUnitSymbol(int32_t kind) const override { return CString::FromUtf8("u" + std::to_string(kind)); }
  CString GetRateUnitSymbol(int32_t a, int32_t b) const override { return GetUnitSymbol(a) + u"/" + GetUnitSymbol(b); }
  bool UsesDecimalComma() const override { return false; }
  CString ToDisplayNumberText(const CString& text) const override { return text; }
  int32_t GetUnitSystem() const override { return system; }
  CString ToInvariantNumberText(const CString& text) const override { return text; }
};

// The body text of the message box a modal script sees (lines joined by a blank).
inline CString BoxBody(mrv::mfc::ModalContext& ctx) {
  auto* box = dynamic_cast<mvcMessageBox*>(ctx.Dialog());
  CString body;
  if (!box) return body;
  for (const CString& line : box->GetBodyLines()) body += (body.IsEmpty() ? CString() : CString(u" ")) + line;
  return body;
}

// A top-level window to parent pages and bars.
// A dialog that records the commands reaching it.
struct RecordingDialog : CDialog {
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
};

struct TopWindow {
  TopWindow() {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 600;
    layout.cy = 400;
    window.CreateIndirect(layout);
    window.MoveWindow(10, 10, 700, 500);
  }
  ~TopWindow() {
    if (window.m_hWnd) window.DestroyWindow();
  }
  RecordingDialog window;
};

}  // namespace mtetest

namespace mtetest {

// A material manager that only knows display names (class and material names looked up in two maps).
class FakeMaterialManager : public NeutralMaterialManager {
 public:
  std::map<std::string, CString> classNames, materialNames;
  CString* GetMaterialDisplayName(CString& text) override { return Lookup(materialNames, text); }
  CString* GetClassDisplayName(CString& text) override { return Lookup(classNames, text); }

 private:
  static CString* Lookup(const std::map<std::string, CString>& names, CString& text) {
    auto it = names.find(text.ToUtf8());
    if (it == names.end()) return nullptr;
    text = it->second;
    return &text;
  }
};

}  // namespace mtetest
