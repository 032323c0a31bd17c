// The font part of a cell style.
#include "grid/CGXFont.h"

CGXFont& CGXFont::SetFaceName(const CString& face) {
  m_face = face;
  m_hasFace = true;
  return *this;
}

CGXFont& CGXFont::SetSize(double points) {
  m_size = points;
  m_hasSize = true;
  return *this;
}

CGXFont& CGXFont::SetBold(BOOL bold) { return SetWeight(bold ? 700 : 400); }

CGXFont& CGXFont::SetWeight(int weight) {
  m_weight = weight;
  m_hasWeight = true;
  return *this;
}

CGXFont& CGXFont::SetItalic(BOOL italic) {
  m_italic = italic ? TRUE : FALSE;
  m_hasItalic = true;
  return *this;
}

CGXFont& CGXFont::ChangeFont(const CGXFont& other) {
  if (other.m_hasFace) SetFaceName(other.m_face);
  if (other.m_hasSize) SetSize(other.m_size);
  if (other.m_hasWeight) SetWeight(other.m_weight);
  if (other.m_hasItalic) SetItalic(other.m_italic);
  return *this;
}

bool CGXFont::operator==(const CGXFont& o) const {
  return m_hasFace == o.m_hasFace && m_hasSize == o.m_hasSize && m_hasWeight == o.m_hasWeight &&
         m_hasItalic == o.m_hasItalic && (!m_hasFace || m_face == o.m_face) && (!m_hasSize || m_size == o.m_size) &&
         (!m_hasWeight || m_weight == o.m_weight) && (!m_hasItalic || m_italic == o.m_italic);
}
