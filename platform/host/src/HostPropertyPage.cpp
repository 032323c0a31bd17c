// Property-manager pages: group boxes and controls that keep their state, and the user's actions turned
// into the handler's callbacks in the host's order.
#include "host/PropertyPage.h"

#include <algorithm>
#include <cstdlib>

#include "HostVariants.h"

namespace Morvhost {

namespace {

// Keeps a property page as plain state and plays the user's actions against the add-in's handler.
// Create ties a page to its handler, AddGroupBox and then AddControl fill it, and the page holds
// the controls and finds them by id. An action on a control is checked first, then changes the
// state, calls the handler and logs the answer, which Callbacks turns into text. Setters called by
// the add-in change the state without calling the handler. DoClose ends the page: it drops the
// handler, and later actions get E_UNEXPECTED.
const char* PageControlKind(long type) {
  switch (type) {
    case mrvPageLabel: return "label";
    case mrvPageButton: return "button";
    case mrvPageOption: return "option";
    case mrvPageTextbox: return "text box";
    case mrvPageCombobox: return "combo box";
    case mrvPageNumberbox: return "number box";
    case mrvPageSelectionbox: return "selection box";
    case mrvPageBitmapButton: return "bitmap button";
    default: return nullptr;
  }
}

// Refuses a null pointer, so methods with an optional done test it themselves before calling this.
HRESULT PageFlag(bool value, VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

std::string PageText(const CString& text) { return "\"" + text.ToUtf8() + "\""; }

// The interface a control type answers besides the generic one.
IID TypedInterface(long type) {
  switch (type) {
    case mrvPageLabel: return IPropertyManagerPageLabel::kIID;
    case mrvPageButton: return IPropertyManagerPageButton::kIID;
    case mrvPageOption: return IPropertyManagerPageOption::kIID;
    case mrvPageTextbox: return IPropertyManagerPageTextbox::kIID;
    case mrvPageCombobox: return IPropertyManagerPageCombobox::kIID;
    case mrvPageNumberbox: return IPropertyManagerPageNumberbox::kIID;
    case mrvPageSelectionbox: return IPropertyManagerPageSelectionbox::kIID;
    default: return IPropertyManagerPageBitmapButton::kIID;
  }
}

// QueryInterface uses this list to tell typed interfaces from general ones. A new control type
// needs an entry here as well as in PageControlKind and TypedInterface; without it, the check that
// keeps other types from answering its interface is skipped.
const IID* const kTypedInterfaces[] = {
    &IPropertyManagerPageLabel::kIID,        &IPropertyManagerPageButton::kIID,
    &IPropertyManagerPageOption::kIID,       &IPropertyManagerPageTextbox::kIID,
    &IPropertyManagerPageCombobox::kIID,     &IPropertyManagerPageNumberbox::kIID,
    &IPropertyManagerPageSelectionbox::kIID, &IPropertyManagerPageBitmapButton::kIID};

}  // namespace

// ---- HostPageControl ----

HostPageControl::HostPageControl(HostPropertyPage* page, PageControlState state)
    : HostObject(nullptr, std::string(), "Morvhost::PageControl"), m_page(page), m_state(std::move(state)) {}

// One class stands for all control types, so the typed interfaces of other types are refused
// before the base class is asked: a label asked for the button interface answers E_NOINTERFACE.
HRESULT HostPageControl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (const IID* typed : kTypedInterfaces)
    if (riid == *typed && riid != TypedInterface(m_state.type)) return E_NOINTERFACE;
  return HostObject::QueryInterface(riid, ppv);
}

// Guard for methods that belong to one type; on any other type they return E_NOTIMPL and change
// nothing.
HRESULT HostPageControl::Kind(long type) const { return m_state.type == type ? S_OK : E_NOTIMPL; }

HRESULT HostPageControl::GetEnabled(VARIANT_BOOL* enabled) { return PageFlag(m_state.enabled, enabled); }
HRESULT HostPageControl::SetEnabled(VARIANT_BOOL enabled) {
  m_state.enabled = enabled != VARIANT_FALSE;
  return S_OK;
}
HRESULT HostPageControl::GetLeft(short* left) {
  if (!left) return E_POINTER;
  *left = m_state.left;
  return S_OK;
}
HRESULT HostPageControl::SetLeft(short left) {
  m_state.left = left;
  return S_OK;
}
HRESULT HostPageControl::GetTop(short* top) {
  if (!top) return E_POINTER;
  *top = m_state.top;
  return S_OK;
}
HRESULT HostPageControl::SetTop(short top) {
  m_state.top = top;
  return S_OK;
}
HRESULT HostPageControl::SetWidth(short width) {
  m_state.width = width;
  return S_OK;
}
HRESULT HostPageControl::SetStandardPictureLabel(long picture, VARIANT_BOOL* done) {
  m_state.standardPicture = picture;
  return done ? PageFlag(true, done) : S_OK;
}
// The names are stored in any case; done only tells whether a colour image was named.
HRESULT HostPageControl::SetPictureLabelByName(BSTR colourImage, BSTR maskImage, VARIANT_BOOL* done) {
  m_state.pictureImage = FromBstr(colourImage);
  m_state.pictureMask = FromBstr(maskImage);
  return done ? PageFlag(!m_state.pictureImage.IsEmpty(), done) : S_OK;
}
HRESULT HostPageControl::ShowBalloon(BSTR title, BSTR message, BSTR image, long* status) {
  if (!status) return E_POINTER;
  // Balloons add up in call order, each as title|message|image, and earlier ones are kept.
  m_state.balloons.push_back(FromBstr(title) + u"|" + FromBstr(message) + u"|" + FromBstr(image));
  *status = 0;
  return S_OK;
}
HRESULT HostPageControl::SetBackgroundColor(long colour) {
  // Keeps the low 24 bits, so 0xFF123456 is stored as 0x123456.
  m_state.background = colour & 0x00FFFFFF;
  return S_OK;
}
HRESULT HostPageControl::GetVisible(VARIANT_BOOL* visible) { return PageFlag(m_state.visible, visible); }
HRESULT HostPageControl::SetVisible(VARIANT_BOOL visible) {
  m_state.visible = visible != VARIANT_FALSE;
  return S_OK;
}
HRESULT HostPageControl::SetTip(BSTR tip) {
  m_state.tip = FromBstr(tip);
  return S_OK;
}

HRESULT HostPageControl::SetStyle(long style) {
  if (m_state.type != mrvPageLabel && m_state.type != mrvPageTextbox && m_state.type != mrvPageNumberbox)
    return E_NOTIMPL;
  m_state.style = style;
  return S_OK;
}
HRESULT HostPageControl::SetCaption(BSTR caption) {
  m_state.caption = FromBstr(caption);
  return S_OK;
}
HRESULT HostPageControl::GetCaption(BSTR* caption) { return ReturnBstr(m_state.caption, caption); }
// Changes this option alone: others of the group keep their tick and the handler isn't called.
// DoTick does both.
HRESULT HostPageControl::SetChecked(VARIANT_BOOL checked) {
  if (HRESULT hr = Kind(mrvPageOption); FAILED(hr)) return hr;
  m_state.checked = checked != VARIANT_FALSE;
  return S_OK;
}
HRESULT HostPageControl::GetChecked(VARIANT_BOOL* checked) { return PageFlag(m_state.checked, checked); }
HRESULT HostPageControl::GetText(BSTR* text) { return ReturnBstr(m_state.text, text); }
HRESULT HostPageControl::SetText(BSTR text) {
  // The length comes from the BSTR, so characters after an embedded NUL are passed on; a null BSTR
  // counts as empty text.
  Type(text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view());
  return S_OK;
}
// Shared by SetText and DoType so that a number box's value follows its text. strtod reads the
// leading number and ignores the rest: "12 mm" gives 12, "abc" gives 0.
void HostPageControl::Type(std::u16string_view text) {
  m_state.text = text;
  if (m_state.type == mrvPageNumberbox) m_state.value = std::strtod(m_state.text.ToUtf8().c_str(), nullptr);
}
HRESULT HostPageControl::GetValue(double* value) {
  if (!value) return E_POINTER;
  *value = m_state.value;
  return S_OK;
}
HRESULT HostPageControl::SetValue(double value) {
  if (HRESULT hr = Kind(mrvPageNumberbox); FAILED(hr)) return hr;
  m_state.value = value;
  // %g keeps six significant digits: 1234567 shows as 1.23457e+06. The value is therefore set
  // directly and not read back from the text through Type, which would round it.
  m_state.text.Format(u"%g", value);
  return S_OK;
}

// Appends the first count strings of the array to the items already there. count may be smaller
// than the array but not larger: bounds 0 to 4 allow up to 5.
HRESULT HostPageControl::AddItems(long count, VARIANT texts) {
  if (HRESULT hr = Kind(mrvPageCombobox); FAILED(hr)) return hr;
  if (texts.vt != (VT_ARRAY | VT_BSTR) || !texts.parray) return E_INVALIDARG;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(texts.parray, 1, &lower);
  SafeArrayGetUBound(texts.parray, 1, &upper);
  if (count < 0 || count > upper - lower + 1) return E_INVALIDARG;
  for (LONG i = lower; i < lower + count; ++i) {
    BSTR item = nullptr;
    SafeArrayGetElement(texts.parray, &i, &item);
    m_state.items.push_back(FromBstr(item));
    SysFreeString(item);
  }
  return S_OK;
}
HRESULT HostPageControl::GetCurrentSelection(short* index) {
  if (!index) return E_POINTER;
  *index = m_state.selection;
  return S_OK;
}
HRESULT HostPageControl::SetCurrentSelection(short index) {
  if (HRESULT hr = Kind(mrvPageCombobox); FAILED(hr)) return hr;
  // Anything outside the list (-1, or 65535 as a 16-bit value) means no selection.
  m_state.selection = index >= 0 && index < static_cast<short>(m_state.items.size()) ? index : -1;
  return S_OK;
}
// An index outside the list gives an empty string, not an error.
HRESULT HostPageControl::GetItemText(short index, BSTR* text) {
  if (index < 0 || index >= static_cast<short>(m_state.items.size())) return ReturnBstr(CString(), text);
  return ReturnBstr(m_state.items[static_cast<size_t>(index)], text);
}
// An index equal to the number of items appends. Any other index outside the list inserts nothing
// and still returns S_OK, with -1 in at to tell the caller.
HRESULT HostPageControl::InsertItem(short index, BSTR text, short* at) {
  if (HRESULT hr = Kind(mrvPageCombobox); FAILED(hr)) return hr;
  short where = index < 0 || index > static_cast<short>(m_state.items.size()) ? -1 : index;
  if (where >= 0) {
    m_state.items.insert(m_state.items.begin() + where, FromBstr(text));
    // Keeps the same item selected: with item 2 selected, inserting at 1 or 2 moves the selection
    // to 3, and inserting at 3 leaves it. No selection (-1) stays as it is.
    if (m_state.selection >= where) ++m_state.selection;
  }
  if (at) *at = where;
  return S_OK;
}
HRESULT HostPageControl::Clear() {
  if (HRESULT hr = Kind(mrvPageCombobox); FAILED(hr)) return hr;
  m_state.items.clear();
  m_state.selection = -1;
  return S_OK;
}
HRESULT HostPageControl::SetSelectionFilters(long count, VARIANT types) {
  if (HRESULT hr = Kind(mrvPageSelectionbox); FAILED(hr)) return hr;
  if (types.vt != (VT_ARRAY | VT_I4) || !types.parray) return E_INVALIDARG;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(types.parray, 1, &lower);
  SafeArrayGetUBound(types.parray, 1, &upper);
  if (count < 0 || count > upper - lower + 1) return E_INVALIDARG;
  // The new filter replaces the old one, and only after the arguments have passed, so a refused
  // call keeps the earlier filter.
  m_state.filter.clear();
  for (LONG i = lower; i < lower + count; ++i) {
    LONG type = 0;
    SafeArrayGetElement(types.parray, &i, &type);
    m_state.filter.push_back(type);
  }
  return S_OK;
}
HRESULT HostPageControl::SetHeight(short height) {
  if (HRESULT hr = Kind(mrvPageSelectionbox); FAILED(hr)) return hr;
  m_state.height = height;
  return S_OK;
}
HRESULT HostPageControl::SetSelectionFocus() {
  if (HRESULT hr = Kind(mrvPageSelectionbox); FAILED(hr)) return hr;
  // One selection box of a page is active at a time.
  for (long id : m_page->ControlIds())
    if (HostPageControl* other = m_page->FindControl(id)) other->State().focused = false;
  // Has to follow the loop, which clears this control's flag as well.
  m_state.focused = true;
  return S_OK;
}
// Counts a combo box's entries and a selection box's entities alike, since DoSelect stores the
// latter in the same list.
HRESULT HostPageControl::GetItemCount(short* count) {
  if (!count) return E_POINTER;
  *count = static_cast<short>(m_state.items.size());
  return S_OK;
}
HRESULT HostPageControl::SetBitmapsByName(BSTR colourImage, BSTR maskImage, VARIANT_BOOL* done) {
  if (HRESULT hr = Kind(mrvPageBitmapButton); FAILED(hr)) return hr;
  m_state.pictureImage = FromBstr(colourImage);
  m_state.pictureMask = FromBstr(maskImage);
  return done ? PageFlag(true, done) : S_OK;
}

// ---- HostPageGroup ----

HostPageGroup::HostPageGroup(HostPropertyPage* page, long id, CString caption)
    : HostObject(nullptr, std::string(), "Morvhost::PageGroup"),
      m_page(page),
      m_id(id),
      m_caption(std::move(caption)) {}

HRESULT HostPageGroup::AddControl(long id, long type, BSTR caption, long alignment, long options, BSTR tip,
                                  IPropertyManagerPageControl** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  if (m_page->IsClosed()) return E_UNEXPECTED;
  // Ids are unique over the whole page, groups included. PageControlKind returns null for an
  // unknown type, which is refused here before TypedInterface could take it for a bitmap button.
  if (!PageControlKind(type) || m_page->HasId(id)) return E_INVALIDARG;
  PageControlState state;
  state.id = id;
  state.type = type;
  // DoTick compares this group id to find the options that exclude each other.
  state.group = m_id;
  state.alignment = alignment;
  state.options = options;
  state.caption = FromBstr(caption);
  state.tip = FromBstr(tip);
  CComPtr<HostPageControl> made;
  made.Attach(new HostPageControl(m_page, std::move(state)));
  // The page takes its own reference, so the control lives on when the caller releases the one
  // returned below.
  m_page->AddControlObject(made);
  *control = made;
  (*control)->AddRef();
  return S_OK;
}

HRESULT HostPageGroup::GetExpanded(VARIANT_BOOL* expanded) { return PageFlag(m_expanded, expanded); }
HRESULT HostPageGroup::SetExpanded(VARIANT_BOOL expanded) {
  m_expanded = expanded != VARIANT_FALSE;
  return S_OK;
}
HRESULT HostPageGroup::SetCaption(BSTR caption) {
  m_caption = FromBstr(caption);
  return S_OK;
}

// ---- HostPropertyPage ----

CComPtr<HostPropertyPage> HostPropertyPage::Create(const CString& title, long options, IUnknown* handler) {
  // No page is made for a handler that is null or lacks the interface. A page made here thus
  // starts with a handler and loses it only in DoClose.
  CComPtr<IPropertyManagerPageHandler> typed;
  if (!handler ||
      FAILED(handler->QueryInterface(IPropertyManagerPageHandler::kIID, reinterpret_cast<void**>(&typed))))
    return nullptr;
  CComPtr<HostPropertyPage> page;
  page.Attach(new HostPropertyPage(title, options, typed));
  return page;
}

HostPropertyPage::HostPropertyPage(const CString& title, long options, CComPtr<IPropertyManagerPageHandler> handler)
    : HostObject(nullptr, std::string(), "Morvhost::PropertyPage"),
      m_title(title),
      m_options(options),
      m_handler(std::move(handler)) {}

void HostPropertyPage::AddControlObject(CComPtr<HostPageControl> control) {
  // Must come before the push_back, whose move empties control. The list keeps the order of
  // creation and holds the reference, while the map serves lookups by id.
  m_controlById.emplace(control->State().id, control.p);
  m_controls.push_back(std::move(control));
}

HostPageControl* HostPropertyPage::FindControl(long id) const {
  const auto found = m_controlById.find(id);
  return found == m_controlById.end() ? nullptr : found->second;
}

std::vector<long> HostPropertyPage::ControlIds() const {
  std::vector<long> ids;
  for (const auto& control : m_controls) ids.push_back(control->State().id);
  return ids;
}

// Covers groups and controls, because both draw on one set of ids.
bool HostPropertyPage::HasId(long id) const {
  return FindControl(id) || std::any_of(m_groups.begin(), m_groups.end(), [&](const auto& g) { return g->Id() == id; });
}

// Stores the raw values only; the text is made when Callbacks is asked. The list has to fit
// call.numbers, and DoKey passes the longest one, four.
void HostPropertyPage::Log(long code, std::initializer_list<long> numbers, HRESULT answer) {
  Delivered& call = m_delivered.emplace_back();
  call.code = code;
  for (long number : numbers) call.numbers[call.numberCount++] = number;
  call.answer = answer;
}

// Variant for typed text: one id followed by the text, quoted for a text box and plain for a
// number box.
void HostPropertyPage::Log(long code, long id, Delivered::Text form, const CString& text, HRESULT answer) {
  Delivered& call = m_delivered.emplace_back();
  call.code = code;
  call.numbers[0] = id;
  call.numberCount = 1;
  call.form = form;
  call.text = text;
  call.answer = answer;
}

// Formats only the calls added since the last request: with 5 lines made and 7 calls logged, it
// adds entries 5 and 6. This relies on m_delivered growing only at its end. Picking item 2 in
// control 4, answered S_OK, reads 11(4,2)=0.
const std::vector<std::string>& HostPropertyPage::Callbacks() const {
  for (size_t i = m_callbacks.size(); i < m_delivered.size(); ++i) {
    const Delivered& call = m_delivered[i];
    std::string line = std::to_string(call.code) + "(";
    for (int n = 0; n < call.numberCount; ++n) line += (n ? "," : "") + std::to_string(call.numbers[n]);
    if (call.form == Delivered::Text::Quoted) line += "," + PageText(call.text);
    if (call.form == Delivered::Text::Plain) line += "," + call.text.ToUtf8();
    m_callbacks.push_back(line + ")=" + std::to_string(static_cast<long>(call.answer)));
  }
  return m_callbacks;
}

// Common check for actions on a control. An unknown id and a wrong type both give E_INVALIDARG; a
// disabled or hidden control gives E_ACCESSDENIED. Callers with a single acceptable type pass it
// twice.
HRESULT HostPropertyPage::Usable(long id, long type1, long type2, HostPageControl** control) {
  *control = nullptr;
  if (m_closed || !m_handler) return E_UNEXPECTED;
  HostPageControl* found = FindControl(id);
  if (!found || (found->State().type != type1 && found->State().type != type2)) return E_INVALIDARG;
  if (!found->State().enabled || !found->State().visible) return E_ACCESSDENIED;
  *control = found;
  return S_OK;
}

HRESULT HostPropertyPage::DoType(long id, const CString& text) {
  HostPageControl* control = nullptr;
  if (HRESULT hr = Usable(id, mrvPageTextbox, mrvPageNumberbox, &control); FAILED(hr)) return hr;
  // The handler may close the page or release it during the callback. These two references keep
  // the page and the handler alive until the method returns; the other actions hold them for the
  // same reason.
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  // The box keeps the text up to its first NUL, as a BSTR made from it would carry.
  control->Type(std::u16string_view(text.GetString()));
  if (control->State().type == mrvPageNumberbox) {
    // The handler gets the parsed number, while the log keeps the text as typed.
    const HRESULT answer = handler->OnNumberboxChanged(id, control->State().value);
    Log(10, id, Delivered::Text::Plain, text, answer);
  } else {
    CComBSTR bstr(text.GetString());
    const HRESULT answer = handler->OnTextboxChanged(id, bstr);
    Log(9, id, Delivered::Text::Quoted, text, answer);
  }
  return S_OK;
}

HRESULT HostPropertyPage::DoTick(long id) {
  HostPageControl* control = nullptr;
  if (HRESULT hr = Usable(id, mrvPageOption, mrvPageOption, &control); FAILED(hr)) return hr;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  // The loop clears the ticked option as well, so it is set afterwards. Options in other groups
  // keep their state.
  for (const auto& other : m_controls)
    if (other->State().type == mrvPageOption && other->State().group == control->State().group)
      other->State().checked = false;
  control->State().checked = true;
  // The handler runs while the arguments are evaluated, before Log is entered, so actions it
  // starts itself are logged ahead of this one.
  Log(7, {id}, handler->OnOptionCheck(id));
  return S_OK;
}

HRESULT HostPropertyPage::DoPress(long id) {
  HostPageControl* control = nullptr;
  if (HRESULT hr = Usable(id, mrvPageButton, mrvPageBitmapButton, &control); FAILED(hr)) return hr;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  Log(8, {id}, handler->OnButtonPress(id));
  return S_OK;
}

HRESULT HostPropertyPage::DoPick(long id, short item) {
  HostPageControl* control = nullptr;
  if (HRESULT hr = Usable(id, mrvPageCombobox, mrvPageCombobox, &control); FAILED(hr)) return hr;
  if (item < 0 || item >= static_cast<short>(control->State().items.size())) return E_INVALIDARG;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  // Set before the callback so that a handler reading the selection sees the new item. Its answer
  // is only logged; the method returns S_OK either way.
  control->State().selection = item;
  Log(11, {id, item}, handler->OnComboboxSelectionChanged(id, item));
  return S_OK;
}

HRESULT HostPropertyPage::DoSelect(long id, const std::vector<CString>& entities) {
  HostPageControl* control = nullptr;
  if (HRESULT hr = Usable(id, mrvPageSelectionbox, mrvPageSelectionbox, &control); FAILED(hr)) return hr;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  // The entities replace the whole list before the handler is told the new count, so it can read
  // them back with GetItemText.
  control->State().items = entities;
  const long count = static_cast<long>(entities.size());
  Log(14, {id, count}, handler->OnSelectionboxListChanged(id, count));
  return S_OK;
}

HRESULT HostPropertyPage::DoHelp(bool* handled) {
  if (m_closed || !m_handler) return E_UNEXPECTED;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  // Starts as false, so a handler that leaves it alone counts as not having handled the request.
  VARIANT_BOOL answer = VARIANT_FALSE;
  Log(3, {}, handler->OnHelp(&answer));
  if (handled) *handled = answer != VARIANT_FALSE;
  return S_OK;
}

HRESULT HostPropertyPage::DoWhatsNew() {
  if (m_closed || !m_handler) return E_UNEXPECTED;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  Log(25, {}, handler->OnWhatsNew());
  return S_OK;
}

HRESULT HostPropertyPage::DoKey(long wParam, long message, long lParam, long id, bool* handled) {
  if (m_closed || !m_handler) return E_UNEXPECTED;
  // The control only has to exist: unlike Usable, this lets keys through for one that is disabled
  // or hidden.
  if (!FindControl(id)) return E_INVALIDARG;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  VARIANT_BOOL answer = VARIANT_FALSE;
  Log(28, {wParam, message, lParam, id}, handler->OnKeystroke(wParam, message, lParam, id, &answer));
  if (handled) *handled = answer != VARIANT_FALSE;
  return S_OK;
}

// Asks the handler first, then closes and reports AfterClose. The log shows 1 for the question and
// 2 for the end; a refused close leaves only the 1.
HRESULT HostPropertyPage::DoClose(long reason) {
  if (m_closed || !m_handler) return E_UNEXPECTED;
  CComPtr<IPropertyManagerPage> keep(this);
  CComPtr<IPropertyManagerPageHandler> handler = m_handler;
  HRESULT answer = handler->OnClose(reason);
  Log(1, {reason}, answer);
  // S_FALSE from the handler keeps the page open and usable, except when the parent has closed,
  // where the answer can't stop it.
  if (answer == S_FALSE && reason != mrvPageCloseParentClosed) return S_FALSE;  // kept open
  // Set before AfterClose, so a handler that calls Close from there gets S_FALSE and no second
  // round of callbacks.
  m_closed = true;
  m_shown = false;
  Log(2, {}, handler->AfterClose());
  // The page lets go of the handler here, so the two can't keep each other alive if the handler
  // holds the page. The local reference lasts until the return.
  m_handler.Release();
  return S_OK;
}

// A group's options are not kept: every group starts expanded.
HRESULT HostPropertyPage::AddGroupBox(long id, BSTR caption, long, IPropertyManagerPageGroup** group) {
  if (!group) return E_POINTER;
  *group = nullptr;
  if (m_closed) return E_UNEXPECTED;
  if (HasId(id)) return E_INVALIDARG;
  CComPtr<HostPageGroup> made;
  made.Attach(new HostPageGroup(this, id, FromBstr(caption)));
  m_groups.push_back(made);
  *group = made;
  (*group)->AddRef();
  return S_OK;
}

// Only marks the page as shown; no callback is made, and a repeated call changes nothing. A closed
// page can't be shown again.
HRESULT HostPropertyPage::Show(long* status) {
  if (m_closed) return E_UNEXPECTED;
  m_shown = true;
  if (status) *status = 0;
  return S_OK;
}

// Takes the same path as a close by the user, so the handler can refuse it. S_FALSE therefore
// means either that the page was closed already or that the handler kept it open.
HRESULT HostPropertyPage::Close(VARIANT_BOOL okay) {
  if (m_closed) return S_FALSE;
  return DoClose(okay ? mrvPageCloseOkay : mrvPageCloseCancel);
}

}  // namespace Morvhost
