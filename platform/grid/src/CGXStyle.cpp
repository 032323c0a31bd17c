// Cell styles: fields with "included" flags, override and copy writes, owned user attributes.
#include "grid/CGXStyle.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "GridSupport.h"
#include "base/WideCrt.h"

CGXStyle::CGXStyle(const CGXStyle& other) { *this = other; }

CGXStyle& CGXStyle::operator=(const CGXStyle& other) {
  if (this == &other) return *this;
  m_flags = other.m_flags;
  m_value = other.m_value;
  m_control = other.m_control;
  m_readOnly = other.m_readOnly;
  m_enabled = other.m_enabled;
  m_interior = other.m_interior;
  m_textColor = other.m_textColor;
  m_font = other.m_font;
  m_alignment = other.m_alignment;
  m_wrap = other.m_wrap;
  m_allowEnter = other.m_allowEnter;
  m_itemData = other.m_itemData;
  m_attributes = other.m_attributes;
  m_rare = other.m_rare ? std::make_unique<Rare>(*other.m_rare) : nullptr;
  return *this;
}

CGXStyle::Rare& CGXStyle::RareFields() {
  if (!m_rare) m_rare = std::make_unique<Rare>();
  return *m_rare;
}

void CGXStyle::EraseCleared(WORD id) {
  if (m_rare) std::erase(m_rare->cleared, id);
}

const CString& CGXStyle::GetChoiceList() const {
  static const CString none;
  return m_rare ? m_rare->choices : none;
}

CGXStyle::~CGXStyle() = default;

CGXStyle& CGXStyle::SetValue(const CString& value) {
  m_value = value;
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(CString&& value) {
  m_value = std::move(value);
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(const char16_t* value) { return SetValue(CString(value ? value : u"")); }

CGXStyle& CGXStyle::SetValue(int value) {
  m_value = mrv::grid::DecimalText(value);
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(double value) {
  CString text;
  text.Format(u"%g", value);
  return SetValue(std::move(text));
}

CGXStyle& CGXStyle::SetControl(WORD controlId) {
  m_control = controlId;
  return Include(kControl, TRUE);
}

CGXStyle& CGXStyle::SetReadOnly(BOOL readOnly) {
  m_readOnly = readOnly != FALSE;
  return Include(kReadOnly, TRUE);
}

CGXStyle& CGXStyle::SetEnabled(BOOL enabled) {
  m_enabled = enabled != FALSE;
  return Include(kEnabled, TRUE);
}

CGXStyle& CGXStyle::SetAllowEnter(BOOL allow) {
  m_allowEnter = allow != FALSE;
  return Include(kAllowEnter, TRUE);
}

CGXStyle& CGXStyle::SetChoiceList(const CString& choices) {
  RareFields().choices = choices;
  return Include(kChoiceList, TRUE);
}

CGXStyle& CGXStyle::SetInterior(COLORREF color) {
  m_interior = color;
  return Include(kInterior, TRUE);
}

CGXStyle& CGXStyle::SetTextColor(COLORREF color) {
  m_textColor = color;
  return Include(kTextColor, TRUE);
}

CGXStyle& CGXStyle::SetFont(const CGXFont& font) {
  m_font.ChangeFont(font);
  return *this;
}

CGXStyle& CGXStyle::SetHorizontalAlignment(DWORD alignment) {
  m_alignment = alignment;
  return Include(kAlignment, TRUE);
}

CGXStyle& CGXStyle::SetWrapText(BOOL wrap) {
  m_wrap = wrap != FALSE;
  return Include(kWrap, TRUE);
}

CGXStyle& CGXStyle::SetItemDataPtr(void* data) {
  m_itemData = data;
  return Include(kItemData, TRUE);
}

namespace {

// The ellipsis settings every text cell of a program carries: one immutable attribute per type for the
// process, referred to by every style that has it instead of a fresh object per cell.
const CGXAbstractUserAttribute* SharedEllipsis(int type) {
  static const CGXEllipseUserAttribute none(0), cut(1);
  switch (type) {
    case 0: return &none;
    case 1: return &cut;
    default: return nullptr;
  }
}

// The attributes a style write is about to store: clones of the owned ones, the shared ones as they are.
// Clones never stored (a later clone failed, or an exception) are freed with it.
struct StagedAttributes {
  using Entry = CGXUserAttributeMap::Entry;
  static constexpr size_t kOnStack = 4;
  Entry few[kOnStack];
  std::vector<Entry> more;
  size_t count = 0;
  bool stored = false;
  void Add(const Entry& e) {
    if (count < kOnStack)
      few[count] = e;
    else
      more.push_back(e);
    ++count;
  }
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < std::min(count, kOnStack); ++i) f(few[i]);
    for (const Entry& e : more) f(e);
  }
  ~StagedAttributes() {
    if (!stored) ForEach([](const Entry& e) {
        if (e.owned) delete e.second;
      });
  }
};

}  // namespace

CGXStyle& CGXStyle::SetUserAttribute(WORD id, const CString& value) {
  if (id == GX_IDS_UA_ELLIPSISTYPE) {
    auto* ellipsis = new CGXEllipseUserAttribute();
    ellipsis->SetValue(value);
    if (const CGXAbstractUserAttribute* shared = SharedEllipsis(ellipsis->GetEllipseType())) {
      delete ellipsis;
      EraseCleared(id);
      m_attributes.SetSharedAttribute(id, shared);
      return *this;
    }
    return SetUserAttributePtr(id, ellipsis);
  }
  return SetUserAttributePtr(id, new CGXUserAttribute(value));
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, int value) {
  if (id == GX_IDS_UA_ELLIPSISTYPE) {
    if (const CGXAbstractUserAttribute* shared = SharedEllipsis(value)) {
      EraseCleared(id);
      m_attributes.SetSharedAttribute(id, shared);
      return *this;
    }
  }
  return SetUserAttribute(id, mrv::grid::DecimalText(value));
}

CGXStyle& CGXStyle::SetUserAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  if (!attribute) {
    // Null clears: the style holds no attribute `id`, and writing it removes the cell's.
    m_attributes.RemoveAttribute(id);
    if (!IsUserAttributeCleared(id)) RareFields().cleared.push_back(id);
    return *this;
  }
  EraseCleared(id);
  m_attributes.SetAttributePtr(id, attribute);
  return *this;
}

bool CGXStyle::IsUserAttributeCleared(WORD id) const {
  const std::vector<WORD>* cleared = ClearedAttributes();
  return cleared && std::find(cleared->begin(), cleared->end(), id) != cleared->end();
}

BOOL CGXStyle::GetIncludeUserAttribute(WORD id) const { return m_attributes.HasAttribute(id); }

const CString& CGXStyle::GetUserAttribute(WORD id) const {
  static const CString empty;
  const CGXAbstractUserAttribute* a = m_attributes.GetAttribute(id);
  return a ? a->GetValue() : empty;
}

CGXStyle& CGXStyle::RemoveUserAttribute(WORD id) {
  EraseCleared(id);
  m_attributes.RemoveAttribute(id);
  return *this;
}

void CGXStyle::Free() { *this = CGXStyle(); }

bool CGXStyle::ChangeStyle(const CGXStyle& style, GXModifyType mode) { return Change(style, mode); }

bool CGXStyle::ChangeStyle(CGXStyle&& style, GXModifyType mode) { return Change(std::move(style), mode); }

bool CGXStyle::MoveIntoEmpty(std::optional<CGXStyle>& slot) && {
  for (const CGXUserAttributeMap::Entry& e : m_attributes)
    if (e.owned) return false;
  CGXStyle& stored = slot.emplace(std::move(*this));
  // An empty style takes nothing of a field left out: a value whose include was turned off stays behind.
  if (!stored.Has(kValue)) stored.m_value = CString();
  if (stored.m_rare && !stored.Has(kChoiceList)) {
    if (stored.m_rare->cleared.empty())
      stored.m_rare.reset();
    else
      stored.m_rare->choices = CString();
  }
  return true;
}

template <class Source>
bool CGXStyle::Change(Source&& style, GXModifyType mode) {
  if (mode != gxOverride && mode != gxCopy) return false;
  if (&style == this) return true;
  // Clone first, so that an attribute that cannot be cloned leaves this style untouched. Shared
  // attributes are referred to, not cloned. A style carries one or two attributes: their clones wait on
  // the stack, not in a fresh vector.
  using Entry = CGXUserAttributeMap::Entry;
  StagedAttributes staged;
  for (const Entry& e : style.m_attributes) {
    Entry copy = e;
    if (e.owned) {
      copy.second = e.second->Clone();
      if (!copy.second) return false;
    }
    staged.Add(copy);
  }
  if (mode == gxCopy) {
    m_flags = 0;
    m_font = CGXFont();
    m_attributes.RemoveAll();
    if (m_rare) m_rare->cleared.clear();
  }
  const unsigned f = style.m_flags;
  if (f & kValue) m_value = std::forward<Source>(style).m_value;
  if (f & kControl) m_control = style.m_control;
  if (f & kReadOnly) m_readOnly = style.m_readOnly;
  if (f & kEnabled) m_enabled = style.m_enabled;
  if (f & kInterior) m_interior = style.m_interior;
  if (f & kTextColor) m_textColor = style.m_textColor;
  if (f & kAlignment) m_alignment = style.m_alignment;
  if (f & kWrap) m_wrap = style.m_wrap;
  if (f & kAllowEnter) m_allowEnter = style.m_allowEnter;
  if ((f & kChoiceList) && style.m_rare) {
    // An included choice list lives in the source's rare block (SetChoiceList puts it there).
    if constexpr (std::is_const_v<std::remove_reference_t<Source>>)
      RareFields().choices = style.m_rare->choices;
    else
      RareFields().choices = std::move(style.m_rare->choices);
  }
  if (f & kItemData) m_itemData = style.m_itemData;
  m_flags = static_cast<uint16_t>(m_flags | f);
  m_font.ChangeFont(style.m_font);
  if (const std::vector<WORD>* cleared = style.ClearedAttributes())
    for (WORD id : *cleared) SetUserAttributePtr(id, nullptr);
  staged.stored = true;
  staged.ForEach([this](const Entry& e) {
    EraseCleared(e.first);
    if (e.owned)
      m_attributes.SetAttributePtr(e.first, const_cast<CGXAbstractUserAttribute*>(e.second));
    else
      m_attributes.SetSharedAttribute(e.first, e.second);
  });
  return true;
}
