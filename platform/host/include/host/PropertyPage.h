// The host's property-manager pages, headless: a page records its group boxes and every control's state,
// and the user's actions (type, tick, press, pick, select entities, help, keystroke, close) come from
// test drivers and scripts through the Do* calls, which call the page's handler in the host's order.
// The page stays alive while a callback is delivered, also when the handler lets go of it.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "com/SmartPtr.h"
#include "host/HostObject.h"
#include "host/PropertyPageInterfaces.h"

namespace Morvhost {

struct PageControlState {
  long id = 0;
  long type = 0;
  long group = 0;
  long alignment = 0;
  long options = 0;
  CString caption, tip;
  bool enabled = true;
  bool visible = true;
  short left = 0, top = 0, width = 0;
  long standardPicture = -1;
  CString pictureImage, pictureMask;
  long background = -1;  // -1 = the host's own colour
  long style = 0;
  CString text;
  double value = 0;
  bool checked = false;
  std::vector<CString> items;  // combo box items, selection box entries
  short selection = -1;        // combo box; -1 = none
  std::vector<long> filter;
  short height = 0;
  bool focused = false;
  std::vector<CString> balloons;  // "title|message|image"
};

class HostPropertyPage;

class PLATFORM_API HostPageControl final
    : public HostObject<IPropertyManagerPageControl, IPropertyManagerPageLabel, IPropertyManagerPageButton,
                        IPropertyManagerPageOption, IPropertyManagerPageTextbox, IPropertyManagerPageCombobox,
                        IPropertyManagerPageNumberbox, IPropertyManagerPageSelectionbox,
                        IPropertyManagerPageBitmapButton> {
 public:
  HostPageControl(HostPropertyPage* page, PageControlState state);
  PageControlState& State() { return m_state; }
  // The user's typing: what SetText stores, without a BSTR to carry it.
  void Type(std::u16string_view text);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;

  HRESULT GetEnabled(VARIANT_BOOL* enabled) override;
  HRESULT SetEnabled(VARIANT_BOOL enabled) override;
  HRESULT GetLeft(short* left) override;
  HRESULT SetLeft(short left) override;
  HRESULT GetTop(short* top) override;
  HRESULT SetTop(short top) override;
  HRESULT SetWidth(short width) override;
  HRESULT SetStandardPictureLabel(long picture, VARIANT_BOOL* done) override;
  HRESULT SetPictureLabelByName(BSTR colourImage, BSTR maskImage, VARIANT_BOOL* done) override;
  HRESULT ShowBalloon(BSTR title, BSTR message, BSTR image, long* status) override;
  HRESULT SetBackgroundColor(long colour) override;
  HRESULT GetVisible(VARIANT_BOOL* visible) override;
  HRESULT SetVisible(VARIANT_BOOL visible) override;
  HRESULT SetTip(BSTR tip) override;
  // label, button, option, text box, number box (shared where the calls are alike)
  HRESULT SetStyle(long style) override;
  HRESULT SetCaption(BSTR caption) override;
  HRESULT GetCaption(BSTR* caption) override;
  HRESULT SetChecked(VARIANT_BOOL checked) override;
  HRESULT GetChecked(VARIANT_BOOL* checked) override;
  HRESULT GetText(BSTR* text) override;
  HRESULT SetText(BSTR text) override;
  HRESULT GetValue(double* value) override;
  HRESULT SetValue(double value) override;
  // combo box, selection box
  HRESULT AddItems(long count, VARIANT texts) override;
  HRESULT GetCurrentSelection(short* index) override;
  HRESULT SetCurrentSelection(short index) override;
  HRESULT GetItemText(short index, BSTR* text) override;
  HRESULT InsertItem(short index, BSTR text, short* at) override;
  HRESULT Clear() override;
  HRESULT SetSelectionFilters(long count, VARIANT types) override;
  HRESULT SetHeight(short height) override;
  HRESULT SetSelectionFocus() override;
  HRESULT GetItemCount(short* count) override;
  HRESULT SetBitmapsByName(BSTR colourImage, BSTR maskImage, VARIANT_BOOL* done) override;

 private:
  HRESULT Kind(long type) const;  // E_NOTIMPL when this control is not of `type`
  HostPropertyPage* m_page;       // the page outlives its controls' use: it holds them
  PageControlState m_state;
};

class PLATFORM_API HostPageGroup final : public HostObject<IPropertyManagerPageGroup> {
 public:
  HostPageGroup(HostPropertyPage* page, long id, CString caption);
  long Id() const { return m_id; }
  const CString& Caption() const { return m_caption; }
  bool Expanded() const { return m_expanded; }

  HRESULT AddControl(long id, long type, BSTR caption, long alignment, long options, BSTR tip,
                     IPropertyManagerPageControl** control) override;
  HRESULT GetExpanded(VARIANT_BOOL* expanded) override;
  HRESULT SetExpanded(VARIANT_BOOL expanded) override;
  HRESULT SetCaption(BSTR caption) override;

 private:
  HostPropertyPage* m_page;
  long m_id;
  CString m_caption;
  bool m_expanded = true;
};

class PLATFORM_API HostPropertyPage final : public HostObject<IPropertyManagerPage> {
 public:
  // With one reference. Null when `handler` offers no page-handler interface.
  static CComPtr<HostPropertyPage> Create(const CString& title, long options, IUnknown* handler);

  const CString& Title() const { return m_title; }
  long Options() const { return m_options; }
  bool IsShown() const { return m_shown; }
  bool IsClosed() const { return m_closed; }
  HostPageControl* FindControl(long id) const;
  std::vector<long> ControlIds() const;
  const std::vector<CComPtr<HostPageGroup>>& Groups() const { return m_groups; }
  // Every callback delivered, in order, as "number(arguments)=answer": "9(4,\"12\")=0", "1(2)=1".
  const std::vector<std::string>& Callbacks() const;

  // ---- the user's actions; E_UNEXPECTED on a closed page, E_INVALIDARG for an unknown control or one of
  // another kind, E_ACCESSDENIED for a disabled or hidden control ----
  HRESULT DoType(long id, const CString& text);       // text or number box: 9 or 10
  HRESULT DoTick(long id);                            // option: checks it, clears the group's others; 7
  HRESULT DoPress(long id);                           // button or bitmap button: 8
  HRESULT DoPick(long id, short item);                // combo box item: 11
  HRESULT DoSelect(long id, const std::vector<CString>& entities);  // selection box contents: 14
  HRESULT DoHelp(bool* handled);                      // 3
  HRESULT DoWhatsNew();                               // 25
  HRESULT DoKey(long wParam, long message, long lParam, long id, bool* handled);  // 28
  // Closing (1) with the reason, then closed (2) unless the handler kept the page open (S_FALSE);
  // reason 6 cannot be refused.
  HRESULT DoClose(long reason);

  void AddControlObject(CComPtr<HostPageControl> control);
  bool HasId(long id) const;

  // ---- IPropertyManagerPage ----
  HRESULT AddGroupBox(long id, BSTR caption, long options, IPropertyManagerPageGroup** group) override;
  HRESULT Show(long* status) override;
  HRESULT Close(VARIANT_BOOL okay) override;

 private:
  HostPropertyPage(const CString& title, long options, CComPtr<IPropertyManagerPageHandler> handler);
  HRESULT Usable(long id, long type1, long type2, HostPageControl** control);

  // A delivered callback as it happened; written out as text only when the callbacks are asked for, so
  // that a user action does not format and allocate its line. Kept in a deque: a growing vector of them
  // moved every record again and touched fresh pages at each doubling.
  struct Delivered {
    enum class Text : unsigned char { None, Quoted, Plain };
    long code = 0;
    int numberCount = 0;
    long numbers[4] = {};
    Text form = Text::None;
    CString text;  // after the numbers
    HRESULT answer = S_OK;
  };
  void Log(long code, std::initializer_list<long> numbers, HRESULT answer);
  void Log(long code, long id, Delivered::Text form, const CString& text, HRESULT answer);

  CString m_title;
  long m_options;
  CComPtr<IPropertyManagerPageHandler> m_handler;  // dropped when the page has closed
  std::vector<CComPtr<HostPageGroup>> m_groups;
  std::vector<CComPtr<HostPageControl>> m_controls;
  std::unordered_map<long, HostPageControl*> m_controlById;  // every control of m_controls
  std::deque<Delivered> m_delivered;
  mutable std::vector<std::string> m_callbacks;  // the lines of m_delivered written so far
  bool m_shown = false;
  bool m_closed = false;
};

}  // namespace Morvhost
