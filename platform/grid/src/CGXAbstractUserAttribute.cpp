// The default slots of user attributes, the plain text attribute and the ellipsis attribute.
#include "grid/CGXAbstractUserAttribute.h"

#include "GridSupport.h"
#include "base/WideCrt.h"

// Keeps an attribute as one text and answers numbers, equality and emptiness by reading that text
// afresh; the ellipsis attribute also holds its number and rewrites the text from it.
CGXAbstractUserAttribute& CGXAbstractUserAttribute::SetValue(const CString& value) {
  m_strValue = value;
  return *this;
}

const CString& CGXAbstractUserAttribute::GetValue() const { return m_strValue; }

DWORD CGXAbstractUserAttribute::GetDWordValue() const { return static_cast<DWORD>(GetLongValue()); }

LONG CGXAbstractUserAttribute::GetLongValue() const { return static_cast<LONG>(_wtoi(GetValue().GetString())); }

double CGXAbstractUserAttribute::GetDoubleValue() const { return wcstod(GetValue().GetString(), nullptr); }

// The copy is a plain CGXUserAttribute that carries the text alone, whatever the type of this
// object.
CGXAbstractUserAttribute* CGXAbstractUserAttribute::Clone() const { return new CGXUserAttribute(GetValue()); }

BOOL CGXAbstractUserAttribute::IsEqual(const CGXAbstractUserAttribute& other) const {
  return GetValue() == other.GetValue();
}

BOOL CGXAbstractUserAttribute::IsEmpty() const { return GetValue().IsEmpty(); }

CGXEllipseUserAttribute::CGXEllipseUserAttribute(int type) : m_type(type) { m_strValue = mrv::grid::DecimalText(type); }

CGXAbstractUserAttribute& CGXEllipseUserAttribute::SetValue(const CString& value) {
  m_type = _wtoi(value.GetString());
  // The text is written back from the parsed number, so "1abc" is kept as "1" and a text without
  // leading digits as "0".
  m_strValue = mrv::grid::DecimalText(m_type);
  return *this;
}
