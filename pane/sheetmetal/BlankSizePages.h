// The four pages of the blank size box, one per blank size type: bounding box and flat pattern with an
// offset and its spin, a custom sheet of width and length, and a custom area.
#pragma once

#include "PaneControls.h"
#include "costingDelegateDefine.h"
#include "mvcBaseEdit.h"
#include "mvcDoubleSpinCtrl.h"
#include "mvcStatic.h"

namespace Weldment {

// A page with one offset edit and its spin; the value is committed by leaving the edit, Enter or the spin.
class BSizeOffsetPage : public PanePage {
  DECLARE_DYNAMIC(BSizeOffsetPage)

 public:
  costingDelegateDefine::delegate<void()> ValueChanged;

  BSizeOffsetPage(HINSTANCE resources, UINT templateId, int labelId, int editId, int spinId, UINT refusedText);

  BOOL CreateIn(CWnd* parent) { return CreatePage(m_templateId, parent); }
  void SetValue(double value);
  // The offset typed, through the one checked reading within `range` (the page narrows it to the template's
  // units): told and kRefusedBoxNumber when refused.
  double GetValue(const mvuNumberRange& range = kTypedAmountRange) const;
  void SetSpinStep(double step) { m_spin.m_dStep = step; }
  double GetSpinValue() const { return m_spin.m_dValue; }
  mvcStatic& GetLabel() { return m_label; }
  void ArrangeControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iCommit();

  UINT m_templateId;
  int m_labelId;
  int m_editId;
  int m_spinId;
  UINT m_refusedText;
  mvcStatic m_label;
  mvcBaseEdit m_edit;
  mvcDoubleSpinCtrl m_spin;
  bool m_bCommitting = false;

  DECLARE_MESSAGE_MAP()
};

class BSizeBoundingBoxDialog : public BSizeOffsetPage {
 public:
  static constexpr UINT kTemplateId = 3024;
  explicit BSizeBoundingBoxDialog(HINSTANCE resources);
};

class BSizeFlatePatternDialog : public BSizeOffsetPage {
 public:
  static constexpr UINT kTemplateId = 3021;
  explicit BSizeFlatePatternDialog(HINSTANCE resources);
};

class BSizeCustomSheetDialog : public PanePage {
  DECLARE_DYNAMIC(BSizeCustomSheetDialog)

 public:
  static constexpr UINT kTemplateId = 3022;
  costingDelegateDefine::delegate<void()> WidthChanged;
  costingDelegateDefine::delegate<void()> LengthChanged;

  explicit BSizeCustomSheetDialog(HINSTANCE resources) : PanePage(resources) {}
  BOOL CreateIn(CWnd* parent) { return CreatePage(kTemplateId, parent); }
  void SetWidth(double width);
  void SetLength(double length);
  // Not a number when a character was refused since the field was set or focused: what is left of "-5"
  // is no value the user meant.
  double GetWidth() const;
  double GetLength() const;
  void ArrangeControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  void iCommit(int id);
  mvcStatic m_label;
  mvcBaseEdit m_width;
  mvcStatic m_separator;
  mvcBaseEdit m_length;
  bool m_widthRefused = false;
  bool m_lengthRefused = false;

  DECLARE_MESSAGE_MAP()
};

class BSizeCustomAreaDialog : public PanePage {
  DECLARE_DYNAMIC(BSizeCustomAreaDialog)

 public:
  static constexpr UINT kTemplateId = 3023;
  costingDelegateDefine::delegate<void()> AreaChanged;

  explicit BSizeCustomAreaDialog(HINSTANCE resources) : PanePage(resources) {}
  BOOL CreateIn(CWnd* parent) { return CreatePage(kTemplateId, parent); }
  void SetArea(double area);
  // Not a number when a character was refused since the field was set or focused.
  double GetValue() const;
  void ArrangeControls();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnValueCommitted(WPARAM wParam, LPARAM lParam);
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  void OnSize(UINT nType, int cx, int cy);

 private:
  mvcStatic m_label;
  mvcBaseEdit m_area;
  bool m_refused = false;

  DECLARE_MESSAGE_MAP()
};

// A number with 4 decimals (fixed from -100000 to 100000), a blank and the unit symbol for the unit
// system (kind 0: `imperialSymbol`, kind 1: `metricSymbol`, otherwise none).
CString FormatBlankMeasure(double value, int imperialSymbol, int metricSymbol);
// The unit symbol by the unit system's kind: kind 0 `imperialSymbol`, kind 1 `metricSymbol`, else empty.
CString SymbolBySystem(int imperialSymbol, int metricSymbol);

}  // namespace Weldment
