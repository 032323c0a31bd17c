// The eight typed wrappers of host property-manager page controls. Each keeps the host control's role of
// its kind besides the generic one; a control that did not offer the role leaves the kind's operations
// doing nothing and its getters answering their defaults.
#pragma once

#include <vector>

#include "PropertyPageControl.h"
#include "PropertyPageControlKindInterfaces.h"

#include "com/SmartPtr.h"
#include "host/PropertyPageInterfaces.h"

// Gives callers a typed face for each kind of host page control. Each class joins two bases: the
// interface through which callers use that kind, and PropertyPageControl, which all the kinds
// share. PropertyPageGroupBox::AddControl builds a wrapper from the host control it has just
// added, keeps ownership and hands out the interface pointer. User actions do not arrive here: the
// page handler raises them through the registry to the group box's events, and a subscriber comes
// back to these wrappers to read the state.
class PropertyPageLabel final : public PropertyPageLabelInterface, public PropertyPageControl {
 public:
  explicit PropertyPageLabel(IUnknown* hostControl);
  void SetStyle(int32_t style) override;
  void SetCaption(const CString& caption) override;
  CString GetCaption() override;

 private:
  // Holds its own reference, so the host control outlives the local pointer in AddControl that it
  // came from.
  CComQIPtr<Morvhost::IPropertyManagerPageLabel> m_label;
};

class PropertyPageButton final : public PropertyPageButtonInterface, public PropertyPageControl {
 public:
  explicit PropertyPageButton(IUnknown* hostControl);
  void SetCaption(const CString& caption) override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageButton> m_button;
};

class PropertyPageRadioButton final : public PropertyPageRadioButtonInterface, public PropertyPageControl {
 public:
  explicit PropertyPageRadioButton(IUnknown* hostControl);
  void SetCaption(const CString& caption) override;
  void SetChecked(bool checked) override;
  // OptionChecked carries just the control's identifier, so a subscriber that needs the state
  // reads it here.
  bool IsChecked() override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageOption> m_option;
};

class PropertyPageTextBox final : public PropertyPageTextBoxInterface, public PropertyPageControl {
 public:
  // Gives the host text box style 1.
  explicit PropertyPageTextBox(IUnknown* hostControl);
  CString GetText() override;
  void SetText(const CString& text) override;
  void HighlightBackground() override;
  void ResetBackground() override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageTextbox> m_textBox;
};

class PropertyPageComboBox final : public PropertyPageComboBoxInterface, public PropertyPageControl {
 public:
  explicit PropertyPageComboBox(IUnknown* hostControl);
  void SetItems(const std::vector<CString>& items) override;
  // Indexes are 16 bits wide here, while ComboSelectionChanged reports the item as 32 bits;
  // passing that value on to SetSelectedIndex narrows it.
  int16_t GetSelectedIndex() override;
  CString GetSelectedText() override;
  void InsertItem(int16_t index, const CString& text) override;
  void SetSelectedIndex(int16_t index) override;
  void Clear() override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageCombobox> m_combo;
};

class PropertyPageNumberBox final : public PropertyPageNumberBoxInterface, public PropertyPageControl {
 public:
  // Gives the host number box style 8.
  explicit PropertyPageNumberBox(IUnknown* hostControl);
  CString GetText() override;
  // The handler raises no event when a number box changes, so the current number has to be fetched
  // when it is needed.
  double GetValue() override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageNumberbox> m_numberBox;
};

class PropertyPageSelectionBox final : public PropertyPageSelectionBoxInterface, public PropertyPageControl {
 public:
  explicit PropertyPageSelectionBox(IUnknown* hostControl);
  void SetFaceFilter() override;
  void SetEdgeFilter() override;
  void SetBodyFilter() override;
  void SetEdgeAndFaceFilter() override;
  void ClearFilter() override;
  void SetHeight(int16_t height) override;
  void SetComponentFilter() override;
  void SetAssemblyFilter() override;
  void SetFocus() override;
  // SelectionListChanged delivers a count and no items; the items themselves are read here, as a
  // list the caller owns.
  std::vector<CString> GetSelection() override;

 private:
  void SetFilter(const std::vector<long>& types);
  CComQIPtr<Morvhost::IPropertyManagerPageSelectionbox> m_selectionBox;
};

class PropertyPageBitmapButton final : public PropertyPageBitmapButtonInterface, public PropertyPageControl {
 public:
  explicit PropertyPageBitmapButton(IUnknown* hostControl);
  void SetBitmaps(const CString& imagePath) override;

 private:
  CComQIPtr<Morvhost::IPropertyManagerPageBitmapButton> m_bitmapButton;
};
