// A cell's style: its value and every look and behaviour setting, each with an "included" flag. A style
// that leaves a field out lets the cell take it from the layers below (row, column, table, standard style).
// Colours are COLORREF values kept exactly as given: programs read interiors back as row state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/CString.h"
#include "grid/CGXFont.h"
#include "grid/CGXUserAttributeMap.h"
#include "grid/GridDefs.h"

class PLATFORM_API CGXStyle {
 public:
  CGXStyle() = default;
  CGXStyle(const CGXStyle& other);
  CGXStyle& operator=(const CGXStyle& other);
  CGXStyle(CGXStyle&&) noexcept = default;
  CGXStyle& operator=(CGXStyle&&) noexcept = default;
  ~CGXStyle();

  // --- Value ---
  CGXStyle& SetValue(const CString& value);
  CGXStyle& SetValue(CString&& value);
  CGXStyle& SetValue(const char16_t* value);
  CGXStyle& SetValue(int value);
  CGXStyle& SetValue(double value);
  const CString& GetValue() const { return m_value; }
  const CString& GetValueRef() const { return m_value; }
  BOOL GetIncludeValue() const { return Has(kValue); }
  CGXStyle& SetIncludeValue(BOOL include) { return Include(kValue, include); }

  // --- Behaviour ---
  CGXStyle& SetControl(WORD controlId);
  WORD GetControl() const { return m_control; }
  BOOL GetIncludeControl() const { return Has(kControl); }
  CGXStyle& SetReadOnly(BOOL readOnly);
  BOOL GetReadOnly() const { return IsOn(kReadOnlyOn); }
  BOOL GetIncludeReadOnly() const { return Has(kReadOnly); }
  CGXStyle& SetEnabled(BOOL enabled);
  BOOL GetEnabled() const { return IsOn(kEnabledOn); }
  BOOL GetIncludeEnabled() const { return Has(kEnabled); }
  CGXStyle& SetAllowEnter(BOOL allow);
  BOOL GetAllowEnter() const { return IsOn(kAllowEnterOn); }
  BOOL GetIncludeAllowEnter() const { return Has(kAllowEnter); }
  CGXStyle& SetChoiceList(const CString& choices);
  const CString& GetChoiceList() const;
  BOOL GetIncludeChoiceList() const { return Has(kChoiceList); }

  // --- Look ---
  CGXStyle& SetInterior(COLORREF color);
  COLORREF GetInterior() const { return m_interior; }
  BOOL GetIncludeInterior() const { return Has(kInterior); }
  CGXStyle& SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_textColor; }
  BOOL GetIncludeTextColor() const { return Has(kTextColor); }
  // Writes the fields the font includes over the font the style has.
  CGXStyle& SetFont(const CGXFont& font);
  const CGXFont& GetFont() const { return m_font ? *m_font : NoFont(); }
  BOOL GetIncludeFont() const { return m_font != nullptr; }
  // DT_LEFT, DT_CENTER or DT_RIGHT.
  CGXStyle& SetHorizontalAlignment(DWORD alignment);
  DWORD GetHorizontalAlignment() const { return m_alignment; }
  BOOL GetIncludeHorizontalAlignment() const { return Has(kAlignment); }
  CGXStyle& SetWrapText(BOOL wrap);
  BOOL GetWrapText() const { return IsOn(kWrapOn); }
  BOOL GetIncludeWrapText() const { return Has(kWrap); }

  // --- Item data: a pointer the program owns; the kit never frees it. ---
  CGXStyle& SetItemDataPtr(void* data);
  void* GetItemDataPtr() const { return m_rare ? m_rare->itemData : nullptr; }
  BOOL GetIncludeItemDataPtr() const { return Has(kItemData); }

  // --- User attributes (owned) ---
  // A text attribute; under GX_IDS_UA_ELLIPSISTYPE the ellipsis attribute of that type.
  CGXStyle& SetUserAttribute(WORD id, const CString& value);
  CGXStyle& SetUserAttribute(WORD id, int value);
  // Takes ownership of `attribute` and deletes the one the id had; a null pointer clears the id: the style
  // then holds none, and writing the style (override or copy) removes the cell's attribute.
  CGXStyle& SetUserAttributePtr(WORD id, CGXAbstractUserAttribute* attribute);
  // Null when the style has no attributes.
  const CGXUserAttributeMap* GetUserAttributeMap() const { return m_attributes.IsEmpty() ? nullptr : &m_attributes; }
  BOOL GetIncludeUserAttribute(WORD id) const;
  // The attribute's text value; empty when the id has none.
  const CString& GetUserAttribute(WORD id) const;
  CGXStyle& RemoveUserAttribute(WORD id);

  // Empties the style: nothing included.
  void Free();
  bool IsEmpty() const {
    return (m_flags & kFields) == 0 && !m_font && m_attributes.IsEmpty() && (!m_rare || m_rare->cleared.empty());
  }
  // Whether the style clears attribute `id` where it is written.
  bool IsUserAttributeCleared(WORD id) const;

  // gxOverride writes the fields `style` includes; gxCopy replaces the whole style. Attributes are
  // cloned; when one cannot be cloned (Clone answers null) the style is left as it was and the answer is
  // false. Any other mode is refused.
  bool ChangeStyle(const CGXStyle& style, GXModifyType mode);
  // The same, taking the texts of a style that is about to go instead of copying them.
  bool ChangeStyle(CGXStyle&& style, GXModifyType mode);
  // Readies this style, about to be moved whole into a cell with no style of its own (its texts and the
  // kit's shared attributes taken, not copied): the fields it leaves out take an empty style's values, so
  // that the cell holds what an empty style changed by it would. False (nothing changed) when the style
  // holds attributes of its own: a write clones those, and a clone may refuse.
  bool ReadyForEmptyCell();

 private:
  enum Field : unsigned {
    kValue = 1u << 0,
    kControl = 1u << 1,
    kReadOnly = 1u << 2,
    kEnabled = 1u << 3,
    kInterior = 1u << 4,
    kTextColor = 1u << 5,
    kAlignment = 1u << 6,
    kWrap = 1u << 7,
    kAllowEnter = 1u << 8,
    kChoiceList = 1u << 9,
    kItemData = 1u << 10,
  };
  static constexpr unsigned kFields = (1u << 11) - 1;
  // The yes/no values share the word of the included fields.
  enum Bit : unsigned {
    kReadOnlyOn = 1u << 11,
    kEnabledOn = 1u << 12,
    kWrapOn = 1u << 13,
    kAllowEnterOn = 1u << 14,
    // A field left out may hold another value than an empty style's (after a copy, or an include
    // turned off).
    kLeftOutHeld = 1u << 15,
  };
  bool Has(Field f) const { return (m_flags & f) != 0; }
  BOOL IsOn(Bit b) const { return (m_flags & b) != 0 ? TRUE : FALSE; }
  void Put(Bit b, bool on) {
    m_flags = static_cast<uint16_t>(on ? (m_flags | b) : (m_flags & ~static_cast<unsigned>(b)));
  }
  static const CGXFont& NoFont();
  template <class Source>
  bool Change(Source&& style, GXModifyType mode);
  CGXStyle& Include(Field f, BOOL include) {
    m_flags = static_cast<uint16_t>(include ? (m_flags | f) : ((m_flags & ~static_cast<unsigned>(f)) | kLeftOutHeld));
    return *this;
  }

  // What few styles hold, kept aside so that a cell's style stays small (a grid keeps tens of thousands
  // of them in its rows, and a fill's time goes mostly into touching their memory).
  struct Rare {
    CString choices;
    // Attributes this style clears (SetUserAttributePtr with null): a write of the style removes them.
    std::vector<WORD> cleared;
    // Null item data needs no block: a style without one answers null.
    void* itemData = nullptr;
    bool Unused() const { return choices.IsEmpty() && cleared.empty() && !itemData; }
  };
  Rare& RareFields();
  const std::vector<WORD>* ClearedAttributes() const { return m_rare ? &m_rare->cleared : nullptr; }
  void EraseCleared(WORD id);

  // 96 bytes in all.
  uint16_t m_flags = kEnabledOn;  // the included fields (kFields) and the yes/no values
  WORD m_control = 0;
  COLORREF m_interior = 0xFFFFFF;
  COLORREF m_textColor = 0;
  DWORD m_alignment = 0;
  CString m_value;
  // One object for the process per distinct font (a program uses a handful), never freed; null: the
  // style has no font.
  const CGXFont* m_font = nullptr;
  // Held in the style, not behind a pointer: most cells carry an attribute (the ellipsis, a record id),
  // and a fill writes tens of thousands of them.
  CGXUserAttributeMap m_attributes;
  std::unique_ptr<Rare> m_rare;
};
