// The eight kinds of property-manager page controls as the engine sees them, each adding its own
// operations to the common ones. Without its typed host control a kind's getters give the stated defaults.
#pragma once

#include <cstdint>
#include <vector>

#include "PropertyPageControlInterface.h"
#include "mrvExport.h"

#include "base/CString.h"

class MRV_EXPORT_CLASS PropertyPageLabelInterface : public virtual PropertyPageControlInterface {
 public:
  virtual void SetStyle(int32_t style) = 0;
  virtual void SetCaption(const CString& caption) = 0;
  virtual CString GetCaption() = 0;  // empty without typed control
};

class MRV_EXPORT_CLASS PropertyPageButtonInterface : public virtual PropertyPageControlInterface {
 public:
  virtual void SetCaption(const CString& caption) = 0;
};

class MRV_EXPORT_CLASS PropertyPageRadioButtonInterface : public virtual PropertyPageControlInterface {
 public:
  virtual void SetCaption(const CString& caption) = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual bool IsChecked() = 0;  // false without typed control
};

class MRV_EXPORT_CLASS PropertyPageTextBoxInterface : public virtual PropertyPageControlInterface {
 public:
  virtual CString GetText() = 0;  // empty without typed control
  virtual void SetText(const CString& text) = 0;
  virtual void HighlightBackground() = 0;  // yellow
  virtual void ResetBackground() = 0;      // white
};

// The host's "no selection" is -1; 65535 (the same 16 bits) selects none as well.
class MRV_EXPORT_CLASS PropertyPageComboBoxInterface : public virtual PropertyPageControlInterface {
 public:
  // Adds all items in one request.
  virtual void SetItems(const std::vector<CString>& items) = 0;
  virtual int16_t GetSelectedIndex() = 0;  // -1 when none or without typed control
  virtual CString GetSelectedText() = 0;   // empty when none or without typed control
  virtual void InsertItem(int16_t index, const CString& text) = 0;
  virtual void SetSelectedIndex(int16_t index) = 0;
  virtual void Clear() = 0;
};

class MRV_EXPORT_CLASS PropertyPageNumberBoxInterface : public virtual PropertyPageControlInterface {
 public:
  virtual CString GetText() = 0;  // as displayed; empty without typed control
  virtual double GetValue() = 0;  // -1 without typed control
};

// Each filter replaces the box's list of host selection types.
class MRV_EXPORT_CLASS PropertyPageSelectionBoxInterface : public virtual PropertyPageControlInterface {
 public:
  virtual void SetFaceFilter() = 0;         // {2}
  virtual void SetEdgeFilter() = 0;         // {1}
  virtual void SetBodyFilter() = 0;         // {76}
  virtual void SetEdgeAndFaceFilter() = 0;  // {1, 2}
  virtual void ClearFilter() = 0;           // {0}
  virtual void SetHeight(int16_t height) = 0;
  virtual void SetComponentFilter() = 0;    // {20}
  virtual void SetAssemblyFilter() = 0;     // {20, 37}
  // Makes it the page's active selection box.
  virtual void SetFocus() = 0;
  // The texts of the selected items in list order; empty without typed control.
  virtual std::vector<CString> GetSelection() = 0;
};

class MRV_EXPORT_CLASS PropertyPageBitmapButtonInterface : public virtual PropertyPageControlInterface {
 public:
  // The same image file as colour and mask image.
  virtual void SetBitmaps(const CString& imagePath) = 0;
};
