// The font part of a cell style.
#include "grid/CGXFont.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The faces fonts name, one text each for the process. Never freed: fonts in static styles may point at
// them until the very end.
const CString* SharedFace(const CString& face) {
  static std::mutex lock;
  static auto* faces = new std::map<std::u16string, std::unique_ptr<const CString>, std::less<>>();
  std::lock_guard<std::mutex> guard(lock);
  auto it = faces->find(face.view());
  if (it == faces->end()) it = faces->emplace(face.str(), std::make_unique<const CString>(face)).first;
  return it->second.get();
}

}  // namespace

const CString& CGXFont::GetFaceName() const {
  static const CString none;
  return m_face ? *m_face : none;
}

CGXFont& CGXFont::SetFaceName(const CString& face) {
  m_face = SharedFace(face);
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
  m_italic = italic != FALSE;
  m_hasItalic = true;
  return *this;
}

CGXFont& CGXFont::ChangeFont(const CGXFont& other) {
  if (other.m_face) m_face = other.m_face;
  if (other.m_hasSize) SetSize(other.m_size);
  if (other.m_hasWeight) SetWeight(other.m_weight);
  if (other.m_hasItalic) SetItalic(other.m_italic);
  return *this;
}

bool CGXFont::operator==(const CGXFont& o) const {
  // One text per face name: the same face is the same pointer.
  return m_face == o.m_face && m_hasSize == o.m_hasSize && m_hasWeight == o.m_hasWeight &&
         m_hasItalic == o.m_hasItalic && (!m_hasSize || m_size == o.m_size) &&
         (!m_hasWeight || m_weight == o.m_weight) && (!m_hasItalic || m_italic == o.m_italic);
}
