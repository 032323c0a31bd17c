// Fixtures shared by the grid kit's tests: an attribute class that counts its live instances, one whose
// Clone fails, and a grid that records every overridable the kit calls back.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "grid/CGXGridWnd.h"

namespace gridtest {

class CountedAttribute : public CGXAbstractUserAttribute {
 public:
  explicit CountedAttribute(int id) : m_id(id) { ++live; }
  ~CountedAttribute() override { --live; }
  CGXAbstractUserAttribute* Clone() const override { return new CountedAttribute(m_id); }
  int GetId() const { return m_id; }
  static inline int live = 0;

 private:
  int m_id;
};

class UncloneableAttribute : public CGXAbstractUserAttribute {
 public:
  CGXAbstractUserAttribute* Clone() const override { return nullptr; }
};

// The id a cell's attribute 141 carries, -1 when it has none.
inline int AttributeId(const CGXGridCore& grid, ROWCOL row, ROWCOL col, WORD attributeId = 141) {
  CGXStyle style;
  grid.GetStyleRowCol(row, col, style, gxCopy);
  const CGXUserAttributeMap* map = style.GetUserAttributeMap();
  auto* a = map ? dynamic_cast<const CountedAttribute*>(map->GetAttribute(attributeId)) : nullptr;
  return a ? a->GetId() : -1;
}

inline std::string Text(const CString& s) {
  std::string out;
  for (char16_t ch : s.view()) out += static_cast<char>(ch);
  return out;
}

// The window-less or windowed grid of the tests, recording the overridables as "name(args)" lines. Its
// SetRowCount and RemoveRows overrides work as a program's do: a "being reset" mark while the row count
// changes, each removal announced with that mark.
template <class Base>
class RecordingGrid : public Base {
 public:
  std::vector<std::string> calls;
  bool resetting = false;
  ROWCOL refuseRow = GX_INVALID;  // RemoveRows of this row answers FALSE
  ROWCOL throwRow = GX_INVALID;   // RemoveRows of this row throws

  BOOL SetRowCount(ROWCOL rows, UINT flags = GX_UPDATENOW) override {
    resetting = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{resetting};
    return Base::SetRowCount(rows, flags);
  }
  BOOL RemoveRows(ROWCOL from, ROWCOL to, UINT flags = GX_UPDATENOW) override {
    calls.push_back("RemoveRows(" + std::to_string(from) + "," + std::to_string(to) + (resetting ? ",reset)" : ")"));
    if (from == throwRow) throw std::runtime_error("template error");
    if (from == refuseRow) return FALSE;
    return Base::RemoveRows(from, to, flags);
  }
  void OnInitialUpdate() override {
    calls.push_back("OnInitialUpdate");
    Base::OnInitialUpdate();
  }
  BOOL OnLButtonClickedRowCol(ROWCOL r, ROWCOL c, UINT f, CPoint p) override {
    calls.push_back("LClick(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return Base::OnLButtonClickedRowCol(r, c, f, p);
  }
  BOOL OnRButtonClickedRowCol(ROWCOL r, ROWCOL c, UINT f, CPoint p) override {
    calls.push_back("RClick(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return Base::OnRButtonClickedRowCol(r, c, f, p);
  }
  BOOL DoLButtonDblClk(UINT f, CPoint p) override {
    calls.push_back("DoLButtonDblClk");
    return Base::DoLButtonDblClk(f, p);
  }
  BOOL OnLButtonDblClkRowCol(ROWCOL r, ROWCOL c, UINT f, CPoint p) override {
    calls.push_back("LDblClk(" + std::to_string(r) + "," + std::to_string(c) + ")");
    return Base::OnLButtonDblClkRowCol(r, c, f, p);
  }
  void OnEndTracking(ROWCOL r, ROWCOL c, int mode, CSize& size) override {
    calls.push_back("EndTracking(" + std::to_string(r) + "," + std::to_string(c) + "," + std::to_string(size.cx) + ")");
    Base::OnEndTracking(r, c, mode, size);
  }
  void OnLeftColChanged() override {
    calls.push_back("LeftColChanged(" + std::to_string(this->GetLeftCol()) + ")");
    Base::OnLeftColChanged();
  }
};

// One header row, three data rows and an entry row; four columns. Column 1 holds names, 2 numbers.
template <class Grid>
void FillSmallTable(Grid& g) {
  g.SetColCount(4);
  g.SetRowCount(4);
  const char16_t* names[] = {u"Steel", u"brass", u"Alu", u""};
  const char16_t* numbers[] = {u"10", u"9.5", u"10", u""};
  for (ROWCOL r = 1; r <= 4; ++r) {
    g.SetValueRange(CGXRange(r, 1), names[r - 1]);
    g.SetValueRange(CGXRange(r, 2), numbers[r - 1]);
  }
  g.SetValueRange(CGXRange(0, 1), u"Name");
  g.SetValueRange(CGXRange(0, 2), u"Cost");
}

}  // namespace gridtest

#include "ui/TestInput.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

namespace gridtest {

// A grid made the way a page makes it: a "GXWND" item of a dialog layout, subclassed and initialised, then
// placed at (0, 0) with an exact pixel size.
template <class Grid = RecordingGrid<CGXGridWnd>>
class GridInDialogOf {
 public:
  static constexpr UINT kGridId = 1004;
  explicit GridInDialogOf(int width = 300, int height = 200) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.extended = true;
    layout.style = WS_POPUP | WS_VISIBLE;
    layout.cx = 400;
    layout.cy = 300;
    mrv::res::DialogItem item;
    item.className = u"GXWND";
    item.id = kGridId;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.cx = 100;
    item.cy = 100;
    layout.items.push_back(item);
    created = dialog.CreateIndirect(layout) && grid.SubclassDlgItem(kGridId, &dialog);
    dialog.MoveWindow(20, 20, width + 40, height + 40);
    grid.MoveWindow(0, 0, width, height);
    initialised = grid.Initialize();
    mrv::ui::TestInput::Reset();
  }

  // A point of the grid's client area on the screen.
  POINT At(int x, int y) const { return mrv::ui::TestInput::ScreenPoint(grid.m_hWnd, POINT{x, y}); }

  CDialog dialog;
  Grid grid;
  bool created = false;
  BOOL initialised = FALSE;
};
using GridInDialog = GridInDialogOf<>;

}  // namespace gridtest
