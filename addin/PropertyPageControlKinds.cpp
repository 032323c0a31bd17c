// The typed control wrappers: each operation goes to the host control's role of its kind.
#include "PropertyPageControlKinds.h"

namespace {

// A VARIANT holding a one-dimensional array; the variant frees it.
template <class Element>
CComVariant PageArrayVariant(VARTYPE type, const std::vector<Element>& values) {
  // The caller must pair type with Element: VT_BSTR for CString, VT_I4 for integers, since the
  // other branch always stores a LONG. An empty vector gives an array of no elements, not an empty
  // variant.
  CComVariant array;
  SAFEARRAY* elements = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
  // Throws _com_error, so callers never receive a variant without an array.
  if (!elements) _com_issue_error(E_OUTOFMEMORY);
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    if constexpr (std::is_same_v<Element, CString>) {
      CComBSTR text(values[static_cast<size_t>(i)]);
      // For strings the BSTR itself is passed, not its address. The array stores its own copy, so
      // text may free its string at the end of each turn.
      SafeArrayPutElement(elements, &i, text.m_str);
    } else {
      // A VT_I4 element is four bytes wide, while long can be eight on some platforms, so the
      // value is narrowed to a LONG before its address is passed.
      LONG value = static_cast<LONG>(values[static_cast<size_t>(i)]);
      SafeArrayPutElement(elements, &i, &value);
    }
  }
  // From here the variant owns the array and destroys it with itself. The flag is combined with
  // the element type: VT_ARRAY 0x2000 with VT_BSTR 8 gives 0x2008, with VT_I4 3 gives 0x2003.
  array.vt = static_cast<VARTYPE>(VT_ARRAY | type);
  array.parray = elements;
  return array;
}

// The text a host getter hands back, freed here; empty when the getter failed.
template <class Getter>
CString PageTextOf(Getter&& get) {
  BSTR text = nullptr;
  const HRESULT answer = get(&text);
  // The text is copied before the BSTR is freed. The free runs on failure too, and SysFreeString
  // accepts null, so a getter that wrote nothing needs no separate path.
  CString result = SUCCEEDED(answer) ? com::ToCString(text) : CString();
  SysFreeString(text);
  return result;
}

}  // namespace

// ---- label ----

PropertyPageLabel::PropertyPageLabel(IUnknown* hostControl) : PropertyPageControl(hostControl), m_label(hostControl) {}

// m_label is a different pointer from the base's m_control, so each is tested on its own: one may
// be null while the other works.
void PropertyPageLabel::SetStyle(int32_t style) {
  if (m_label) m_label->SetStyle(style);
}

void PropertyPageLabel::SetCaption(const CString& caption) {
  if (m_label) m_label->SetCaption(CComBSTR(caption));
}

CString PropertyPageLabel::GetCaption() {
  if (!m_label) return CString();
  return PageTextOf([&](BSTR* caption) { return m_label->GetCaption(caption); });
}

// ---- button ----

PropertyPageButton::PropertyPageButton(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_button(hostControl) {}

void PropertyPageButton::SetCaption(const CString& caption) {
  if (m_button) m_button->SetCaption(CComBSTR(caption));
}

// ---- radio button ----

PropertyPageRadioButton::PropertyPageRadioButton(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_option(hostControl) {}

void PropertyPageRadioButton::SetCaption(const CString& caption) {
  if (m_option) m_option->SetCaption(CComBSTR(caption));
}

void PropertyPageRadioButton::SetChecked(bool checked) {
  if (m_option) m_option->SetChecked(checked ? VARIANT_TRUE : VARIANT_FALSE);
}

bool PropertyPageRadioButton::IsChecked() {
  VARIANT_BOOL checked = VARIANT_FALSE;
  // False covers no control, a failed call and an unchecked button alike.
  if (!m_option || FAILED(m_option->GetChecked(&checked))) return false;
  return checked != VARIANT_FALSE;
}

// ---- text box ----

PropertyPageTextBox::PropertyPageTextBox(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_textBox(hostControl) {
  // Done in the constructor, so the style is requested before a caller can set any text.
  if (m_textBox) m_textBox->SetStyle(1);
}

CString PropertyPageTextBox::GetText() {
  if (!m_textBox) return CString();
  return PageTextOf([&](BSTR* text) { return m_textBox->GetText(text); });
}

void PropertyPageTextBox::SetText(const CString& text) {
  if (m_textBox) m_textBox->SetText(CComBSTR(text));
}

// Both colours go through the base class and so depend on m_control, not on m_textBox.
// ResetBackground sets a fixed colour; the one shown before the highlight is not remembered.
void PropertyPageTextBox::HighlightBackground() { SetBackgroundColor(0x00FFFF); }
void PropertyPageTextBox::ResetBackground() { SetBackgroundColor(0xFFFFFF); }

// ---- combo box ----

PropertyPageComboBox::PropertyPageComboBox(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_combo(hostControl) {}

// Clear is not called here, so a caller that wants to start from an empty list calls it first. The
// count and the array travel as separate arguments, both taken from items, and the array is freed
// when texts goes out of scope.
void PropertyPageComboBox::SetItems(const std::vector<CString>& items) {
  if (!m_combo) return;
  CComVariant texts = PageArrayVariant(VT_BSTR, items);
  m_combo->AddItems(static_cast<long>(items.size()), texts);
}

int16_t PropertyPageComboBox::GetSelectedIndex() {
  short index = -1;
  // -1 is returned for no control or a failed call, as well as when the host itself reports -1.
  if (!m_combo || FAILED(m_combo->GetCurrentSelection(&index))) return -1;
  return index;
}

CString PropertyPageComboBox::GetSelectedText() {
  if (!m_combo) return CString();
  short index = -1;
  // A negative index means there is no item to ask for: with -1 the result is an empty string and
  // GetItemText is not called.
  if (FAILED(m_combo->GetCurrentSelection(&index)) || index < 0) return CString();
  return PageTextOf([&](BSTR* text) { return m_combo->GetItemText(index, text); });
}

void PropertyPageComboBox::InsertItem(int16_t index, const CString& text) {
  short at = -1;
  // The host writes a position into at; it is not handed to the caller.
  if (m_combo) m_combo->InsertItem(index, CComBSTR(text), &at);
}

void PropertyPageComboBox::SetSelectedIndex(int16_t index) {
  if (m_combo) m_combo->SetCurrentSelection(index);
}

void PropertyPageComboBox::Clear() {
  if (m_combo) m_combo->Clear();
}

// ---- number box ----

PropertyPageNumberBox::PropertyPageNumberBox(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_numberBox(hostControl) {
  if (m_numberBox) m_numberBox->SetStyle(8);
}

CString PropertyPageNumberBox::GetText() {
  if (!m_numberBox) return CString();
  return PageTextOf([&](BSTR* text) { return m_numberBox->GetText(text); });
}

double PropertyPageNumberBox::GetValue() {
  double value = -1;
  // -1 marks a missing control or a failed call, so it cannot be told from a typed value of -1.
  if (!m_numberBox || FAILED(m_numberBox->GetValue(&value))) return -1;
  return value;
}

// ---- selection box ----

PropertyPageSelectionBox::PropertyPageSelectionBox(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_selectionBox(hostControl) {}

// Host selection types: 0 nothing, 1 edges, 2 faces, 20 components, 37 assembly items, 76 solid bodies.
void PropertyPageSelectionBox::SetFaceFilter() { SetFilter({2}); }
void PropertyPageSelectionBox::SetEdgeFilter() { SetFilter({1}); }
// The braces build a list of the types themselves: {76} is one element of value 76, not 76
// elements.
void PropertyPageSelectionBox::SetBodyFilter() { SetFilter({76}); }
void PropertyPageSelectionBox::SetEdgeAndFaceFilter() { SetFilter({1, 2}); }
// Clearing sends a list with the single type 0, not an empty list.
void PropertyPageSelectionBox::ClearFilter() { SetFilter({0}); }
void PropertyPageSelectionBox::SetComponentFilter() { SetFilter({20}); }
void PropertyPageSelectionBox::SetAssemblyFilter() { SetFilter({20, 37}); }

// All the filter setters end here. The host gets the count and a VT_I4 array of the same length,
// so {20, 37} goes out as 2 and two elements.
void PropertyPageSelectionBox::SetFilter(const std::vector<long>& types) {
  if (!m_selectionBox) return;
  CComVariant list = PageArrayVariant(VT_I4, types);
  m_selectionBox->SetSelectionFilters(static_cast<long>(types.size()), list);
}

void PropertyPageSelectionBox::SetHeight(int16_t height) {
  if (m_selectionBox) m_selectionBox->SetHeight(height);
}

void PropertyPageSelectionBox::SetFocus() {
  if (m_selectionBox) m_selectionBox->SetSelectionFocus();
}

// Items are read one by one by index. One whose text cannot be read stays in the result as an
// empty string, so positions still match the host's: with three items and a failure on index 1,
// three strings come back and the middle one is empty. An empty vector means no control, a failed
// count or nothing selected.
std::vector<CString> PropertyPageSelectionBox::GetSelection() {
  std::vector<CString> texts;
  short count = 0;
  if (!m_selectionBox || FAILED(m_selectionBox->GetItemCount(&count))) return texts;
  for (short i = 0; i < count; ++i) {
    texts.push_back(PageTextOf([&](BSTR* text) { return m_selectionBox->GetItemText(i, text); }));
  }
  return texts;
}

// ---- bitmap button ----

PropertyPageBitmapButton::PropertyPageBitmapButton(IUnknown* hostControl)
    : PropertyPageControl(hostControl), m_bitmapButton(hostControl) {}

void PropertyPageBitmapButton::SetBitmaps(const CString& imagePath) {
  if (!m_bitmapButton) return;
  CComBSTR path(imagePath);
  VARIANT_BOOL done = VARIANT_FALSE;
  // One image path serves both path arguments, and the outcome in done is not reported to the
  // caller.
  m_bitmapButton->SetBitmapsByName(path, path, &done);
}
