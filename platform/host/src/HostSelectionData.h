// The extra data of a selection request: its mark.
#pragma once

#include "host/HostDocument.h"

namespace Morvhost {

class HostSelectionData final : public HostObject<ISelectionData> {
 public:
  explicit HostSelectionData(HostDocument* document)
      : HostObject(document, std::string(), "Morvhost::SelectionData") {}

  HRESULT GetMark(long* mark) override {
    if (!mark) return E_POINTER;
    *mark = m_mark;
    return S_OK;
  }
  HRESULT SetMark(long mark) override {
    m_mark = mark;
    return S_OK;
  }

 private:
  long m_mark = 0;
};

// The mark of `data` (0 when none given).
inline long MarkOf(ISelectionData* data) {
  long mark = 0;
  if (data) data->GetMark(&mark);
  return mark;
}

}  // namespace Morvhost
