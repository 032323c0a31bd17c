// Cell styles: fields with "included" flags, override and copy writes, owned user attributes.
#include "grid/CGXStyle.h"

#include <algorithm>

#include <vector>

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
  m_choices = other.m_choices;
  m_itemData = other.m_itemData;
  m_attributes = other.m_attributes;
  m_clearedAttributes = other.m_clearedAttributes;
  return *this;
}

CGXStyle::~CGXStyle() = default;

CGXStyle& CGXStyle::SetValue(const CString& value) {
  m_value = value;
  return Include(kValue, TRUE);
}

CGXStyle& CGXStyle::SetValue(const char16_t* value) { return SetValue(CString(value ? value : u"")); }

CGXStyle& CGXStyle::SetValue(int value) {
  CString text;
  text.Format(u"%d", value);
  return SetValue(text);
}

CGXStyle& CGXStyle::SetValue(double value) {
  CString text;
  text.Format(u"%g", value);
  return SetValue(text);
}

CGXStyle& CGXStyle::SetControl(WORD controlId) {
  m_control = controlId;
  return Include(kControl, TRUE);
}

CGXStyle& CGXStyle::SetReadOnly(BOOL readOnly) {
  m_readOnly = readOnly ? TRUE : FALSE;
  return Include(kReadOnly, TRUE);
}

CGXStyle& CGXStyle::SetEnabled(BOOL enabled) {
  m_enabled = enabled ? TRUE : FALSE;
  return Include(kEnabled, TRUE);
}

CGXStyle& CGXStyle::SetAllowEnter(BOOL allow) {
  m_allowEnter = allow ? TRUE : FALSE;
  return Include(kAllowEnter, TRUE);
}

CGXStyle& CGXStyle::SetChoiceList(const CString& choices) {
  m_choices = choices;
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
  m_wrap = wrap ? TRUE : FALSE;
  return Include(kWrap, TRUE);
}

CGXStyle& CGXStyle::SetItemDataPtr(void* data) {
  m_itemData = data;
  return Include(kItemData, TRUE);
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, const CString& value) {
  if (id == GX_IDS_UA_ELLIPSISTYPE) {
    auto* ellipsis = new CGXEllipseUserAttribute();
    ellipsis->SetValue(value);
    return SetUserAttributePtr(id, ellipsis);
  }
  return SetUserAttributePtr(id, new CGXUserAttribute(value));
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, int value) {
  CString text;
  text.Format(u"%d", value);
  return SetUserAttribute(id, text);
}

CGXStyle& CGXStyle::SetUserAttributePtr(WORD id, CGXAbstractUserAttribute* attribute) {
  auto cleared = std::find(m_clearedAttributes.begin(), m_clearedAttributes.end(), id);
  if (!attribute) {
    // Null clears: the style holds no attribute `id`, and writing it removes the cell's.
    m_attributes.RemoveAttribute(id);
    if (cleared == m_clearedAttributes.end()) m_clearedAttributes.push_back(id);
    return *this;
  }
  if (cleared != m_clearedAttributes.end()) m_clearedAttributes.erase(cleared);
  m_attributes.SetAttributePtr(id, attribute);
  return *this;
}

bool CGXStyle::IsUserAttributeCleared(WORD id) const {
  return std::find(m_clearedAttributes.begin(), m_clearedAttributes.end(), id) != m_clearedAttributes.end();
}

BOOL CGXStyle::GetIncludeUserAttribute(WORD id) const { return m_attributes.HasAttribute(id); }

const CString& CGXStyle::GetUserAttribute(WORD id) const {
  static const CString empty;
  const CGXAbstractUserAttribute* a = m_attributes.GetAttribute(id);
  return a ? a->GetValue() : empty;
}

CGXStyle& CGXStyle::RemoveUserAttribute(WORD id) {
  std::erase(m_clearedAttributes, id);
  m_attributes.RemoveAttribute(id);
  return *this;
}

void CGXStyle::Free() { *this = CGXStyle(); }

bool CGXStyle::ChangeStyle(const CGXStyle& style, GXModifyType mode) {
  if (mode != gxOverride && mode != gxCopy) return false;
  if (&style == this) return true;
  // Clone first, so that an attribute that cannot be cloned leaves this style untouched.
  // A style carries one or two attributes: their clones wait on the stack, not in a fresh vector.
  constexpr size_t kOnStack = 4;
  std::pair<WORD, std::unique_ptr<CGXAbstractUserAttribute>> few[kOnStack];
  std::vector<std::pair<WORD, std::unique_ptr<CGXAbstractUserAttribute>>> more;
  size_t count = 0;
  for (const auto& [id, attribute] : style.m_attributes) {
    std::unique_ptr<CGXAbstractUserAttribute> clone(attribute->Clone());
    if (!clone) return false;
    if (count < kOnStack)
      few[count] = {id, std::move(clone)};
    else
      more.emplace_back(id, std::move(clone));
    ++count;
  }
  if (mode == gxCopy) {
    m_flags = 0;
    m_font = CGXFont();
    m_attributes = CGXUserAttributeMap();
    m_clearedAttributes.clear();
  }
  const unsigned f = style.m_flags;
  if (f & kValue) m_value = style.m_value;
  if (f & kControl) m_control = style.m_control;
  if (f & kReadOnly) m_readOnly = style.m_readOnly;
  if (f & kEnabled) m_enabled = style.m_enabled;
  if (f & kInterior) m_interior = style.m_interior;
  if (f & kTextColor) m_textColor = style.m_textColor;
  if (f & kAlignment) m_alignment = style.m_alignment;
  if (f & kWrap) m_wrap = style.m_wrap;
  if (f & kAllowEnter) m_allowEnter = style.m_allowEnter;
  if (f & kChoiceList) m_choices = style.m_choices;
  if (f & kItemData) m_itemData = style.m_itemData;
  m_flags |= f;
  m_font.ChangeFont(style.m_font);
  for (WORD id : style.m_clearedAttributes) SetUserAttributePtr(id, nullptr);
  for (size_t i = 0; i < std::min(count, kOnStack); ++i) SetUserAttributePtr(few[i].first, few[i].second.release());
  for (auto& [id, clone] : more) SetUserAttributePtr(id, clone.release());
  return true;
}
