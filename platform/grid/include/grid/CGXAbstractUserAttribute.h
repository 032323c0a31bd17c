// User attributes: data a program keeps in a cell's style under a numeric id. A style owns its attributes;
// copying a style copies each attribute through Clone, and a style deletes its own. Derived classes
// usually override only the destructor and Clone; the value, comparison and serialisation slots keep their
// defaults.
#pragma once

#include "base/CString.h"
#include "grid/GridDefs.h"

class PLATFORM_API CGXAbstractUserAttribute {
 public:
  CGXAbstractUserAttribute() = default;
  virtual ~CGXAbstractUserAttribute() = default;

  // Serialisation slot: the kit keeps no archives, so the default writes and reads nothing.
  virtual void Serialize(void* archive) { (void)archive; }
  virtual CGXAbstractUserAttribute& SetValue(const CString& value);
  virtual const CString& GetValue() const;
  virtual DWORD GetDWordValue() const;
  virtual LONG GetLongValue() const;
  virtual double GetDoubleValue() const;
  // A new attribute of the same class and value; the caller owns it. The default copies the text value
  // into a plain text attribute.
  virtual CGXAbstractUserAttribute* Clone() const;
  virtual BOOL IsEqual(const CGXAbstractUserAttribute& other) const;
  virtual BOOL IsEmpty() const;

 protected:
  CString m_strValue;
};

// A plain text attribute: what SetUserAttribute(id, text) stores.
class PLATFORM_API CGXUserAttribute : public CGXAbstractUserAttribute {
 public:
  CGXUserAttribute() = default;
  explicit CGXUserAttribute(const CString& value) { m_strValue = value; }
  CGXAbstractUserAttribute* Clone() const override { return new CGXUserAttribute(m_strValue); }
};

// The ellipsis setting (attribute GX_IDS_UA_ELLIPSISTYPE): 1 cuts a long text with "..." at its end.
class PLATFORM_API CGXEllipseUserAttribute : public CGXAbstractUserAttribute {
 public:
  explicit CGXEllipseUserAttribute(int type = 1);
  int GetEllipseType() const { return m_type; }
  CGXAbstractUserAttribute& SetValue(const CString& value) override;
  CGXAbstractUserAttribute* Clone() const override { return new CGXEllipseUserAttribute(m_type); }

 private:
  int m_type;
};
