// Cell controls: the kinds of cell a grid registers under a control id, and the one the current cell is
// bound to. A control is shared by every cell naming its id; Init binds it to the current cell, SetActive
// makes it edit (a real child window for the edit and the combo), Store writes its text into the cell and
// Reset puts the stored value back. Draw paints a cell that is not being edited.
//
// Each control class names itself with DECLARE_GX_CONTROL / IMPLEMENT_GX_CONTROL; GetControlClass and
// _GetControlBaseClass answer class records that compare by name, so a class test works across libraries.
#pragma once

#include "base/CString.h"
#include "base/Geometry.h"
#include "grid/CGXStyle.h"
#include "grid/GridDefs.h"
#include "ui/WinUserTypes.h"

class CDC;
class CGXGridCore;

// The run-time record of a control class.
struct PLATFORM_API CGXControlClass {
  const char* m_lpszClassName;
  const CGXControlClass* (*m_pfnGetBaseClass)();
  // True for this class and every class derived from `base` (names compared, not addresses).
  bool IsDerivedFrom(const CGXControlClass* base) const;
};

#define DECLARE_GX_CONTROL(class_name)                  \
 public:                                                \
  static const CGXControlClass* GetThisControlClass();  \
  static const CGXControlClass* _GetControlBaseClass(); \
  const CGXControlClass* GetControlClass() const override;

#define IMPLEMENT_GX_CONTROL(class_name, base_class_name)                                                      \
  const CGXControlClass* class_name::_GetControlBaseClass() { return base_class_name::GetThisControlClass(); } \
  const CGXControlClass* class_name::GetThisControlClass() {                                                   \
    static const CGXControlClass record{#class_name, &class_name::_GetControlBaseClass};                       \
    return &record;                                                                                            \
  }                                                                                                            \
  const CGXControlClass* class_name::GetControlClass() const { return GetThisControlClass(); }

class PLATFORM_API CGXControl {
 public:
  explicit CGXControl(CGXGridCore* pGrid);
  virtual ~CGXControl();
  CGXControl(const CGXControl&) = delete;
  CGXControl& operator=(const CGXControl&) = delete;

  static const CGXControlClass* GetThisControlClass();
  static const CGXControlClass* _GetControlBaseClass() { return nullptr; }
  virtual const CGXControlClass* GetControlClass() const;
  bool IsKindOf(const CGXControlClass* cls) const { return GetControlClass()->IsDerivedFrom(cls); }

  CGXGridCore* Grid() const { return m_pGrid; }
  ROWCOL GetRow() const { return m_nRow; }
  ROWCOL GetCol() const { return m_nCol; }

  // Binds the control to a cell and loads the cell's stored value as its text (not modified).
  virtual void Init(ROWCOL nRow, ROWCOL nCol);
  // Active: editing, with its window (if it has one) shown over the cell and holding the focus.
  virtual void SetActive(BOOL bActive);
  virtual BOOL IsActive() const { return m_bActive; }
  // Reloads the text from the cell (the edit is dropped).
  virtual void Refresh();
  // Hides the control's window without changing its text.
  virtual void Hide();
  // After the grid scrolled: an active control's window goes over its cell again, and is hidden (still
  // editing, with its text and the focus) while the cell is out of view. Nothing for windowless controls.
  virtual void FollowCell() {}
  // Writes the current text into the bound cell; the text is then no longer modified.
  virtual BOOL Store();
  // Puts the stored value back as the text.
  virtual void Reset();
  virtual BOOL GetCurrentText(CString& text) const;
  CString GetCurrentText() const {
    CString s;
    GetCurrentText(s);
    return s;
  }
  virtual void SetCurrentText(const CString& text);
  // True while the text differs from the value the cell had when the control was bound or last stored.
  virtual BOOL GetModify() const;
  virtual void SetModify(BOOL bModified);

  // The current cell leaves this control's cell; 0 keeps it.
  virtual BOOL OnLeftCell(ROWCOL nNewRow, ROWCOL nNewCol);
  // A press and a release on the bound cell (nHitState: the grid's hit-test answer). TRUE: handled.
  virtual BOOL LButtonDown(UINT nFlags, CPoint pt, UINT nHitState);
  virtual BOOL LButtonUp(UINT nFlags, CPoint pt, UINT nHitState);
  // A character or a system key typed while the grid (not the control) has the focus. TRUE: handled.
  virtual BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  // Paints a cell shown by this control (interior and lines are already drawn): by default its text.
  virtual void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                    const CGXStyle* pStandardStyle);
  // The part of the cell the control uses (the cell less its lines); also written to rectItem.
  virtual CRect GetCellRect(ROWCOL nRow, ROWCOL nCol, LPRECT rectItem = nullptr, const CGXStyle* pStyle = nullptr);
  // WM_COMMAND from the control's own window, passed on by the grid. TRUE: handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

  // What the grid asks of a kind of control.
  virtual BOOL CanStartEditing() const { return FALSE; }  // typing, F2 and a click edit it
  virtual HWND GetControlWindow() const { return nullptr; }

 protected:
  // Gives the control's window the font of the bound cell (the control keeps the font).
  void ApplyCellFont(HWND window);

  CGXGridCore* m_pGrid;
  ROWCOL m_nRow = GX_INVALID, m_nCol = GX_INVALID;
  BOOL m_bActive = FALSE;
  CString m_text;    // the text while no window holds it
  CString m_stored;  // the cell's value when bound or last stored

 private:
  friend class CGXGridCore;
  HFONT m_hCellFont = nullptr;
};

// The kit's read-only text cell (GX_IDS_CTRL_STATIC) and header cell (GX_IDS_CTRL_HEADER).
class PLATFORM_API CGXStatic : public CGXControl {
  DECLARE_GX_CONTROL(CGXStatic)
 public:
  using CGXControl::CGXControl;
};
