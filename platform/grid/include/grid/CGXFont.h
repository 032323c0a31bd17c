// The font part of a cell style: face, size in points, weight and italics, each with its own "included"
// flag, so that writing a style that only says "italic" keeps the face and size the cell had.
#pragma once

#include "base/CString.h"
#include "grid/GridDefs.h"

class PLATFORM_API CGXFont {
 public:
  CGXFont& SetFaceName(const CString& face);
  CGXFont& SetSize(double points);
  // Bold is weight 700; SetBold(FALSE) is weight 400.
  CGXFont& SetBold(BOOL bold);
  CGXFont& SetWeight(int weight);
  CGXFont& SetItalic(BOOL italic);

  const CString& GetFaceName() const;
  double GetSize() const { return m_size; }
  BOOL GetBold() const { return m_weight >= 600; }
  int GetWeight() const { return m_weight; }
  BOOL GetItalic() const { return m_italic ? TRUE : FALSE; }

  BOOL GetIncludeFaceName() const { return m_face != nullptr; }
  BOOL GetIncludeSize() const { return m_hasSize; }
  BOOL GetIncludeWeight() const { return m_hasWeight; }
  BOOL GetIncludeItalic() const { return m_hasItalic; }
  bool IsEmpty() const { return !m_face && !m_hasSize && !m_hasWeight && !m_hasItalic; }

  // Takes the fields `other` includes.
  CGXFont& ChangeFont(const CGXFont& other);
  bool operator==(const CGXFont& o) const;

 private:
  // Every cell style holds a font, and a grid keeps tens of thousands of styles: the face is one shared
  // text per name for the process (a program uses a handful of faces), so a font is 24 bytes and copies
  // without an allocation. Null: no face included.
  const CString* m_face = nullptr;
  double m_size = 0;
  int m_weight = 400;
  bool m_italic : 1 = false;
  bool m_hasSize : 1 = false;
  bool m_hasWeight : 1 = false;
  bool m_hasItalic : 1 = false;
};
