// The texts a filter list has taken, folded as its combo box compares them, kept from one fill to the
// next: a page's material list is filled again at every show, and a set made for each fill allocated and
// freed a node and a text per material (their frees then merged by the allocator at every show).
#pragma once

#include <string>

#include "base/CString.h"
#include "base/CaseFold.h"
#include "mvuFlatTextIndex.h"

namespace Weldment {

class mteFoldedTextSet {
 public:
  // Empties the set; its texts and slots keep their storage for the next fill.
  void Clear() { m_index.Clear(); }

  // Takes the text folded; false when one folding the same is there already.
  bool Insert(const CString& text) {
    m_folding.assign(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (char16_t& ch : m_folding) ch = CaseFold::Fold(ch);
    return m_index.Put(m_folding).second;
  }

  size_t Size() const { return m_index.Size(); }

 private:
  mvuFlatTextIndex<char16_t> m_index;
  std::u16string m_folding;
};

}  // namespace Weldment
