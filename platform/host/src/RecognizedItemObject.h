// One item of a recogniser's per-kind list: the feature's id, whether a chamfer item is a chamfer, and a
// hole pattern's members.
#pragma once

#include "GeometryObject.h"
#include "host/MachiningInterfaces.h"

namespace host {

class RecognizedItemObject final : public GeometryObject<MVInternalLib::IRecognizedItem> {
 public:
  RecognizedItemObject(long id, bool chamfer, std::vector<int> members)
      : GeometryObject("MVInternalLib.Item"), m_id(id), m_chamfer(chamfer), m_members(std::move(members)) {}

  HRESULT GetId(long* id) override {
    if (!id) return E_POINTER;
    *id = m_id;
    return S_OK;
  }
  HRESULT IsChamfer(VARIANT_BOOL* chamfer) override {
    if (!chamfer) return E_POINTER;
    *chamfer = VBool(m_chamfer);
    return S_OK;
  }
  HRESULT GetMemberCount(long* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<long>(m_members.size());
    return S_OK;
  }
  HRESULT GetMembers(long count, MVInternalLib::IRecognizedItem** members) override {
    if (count <= 0) return count < 0 ? E_INVALIDARG : S_OK;
    if (!members) return E_POINTER;
    for (long i = 0; i < count; ++i) members[i] = nullptr;
    if (count < 0) return E_INVALIDARG;
    for (long i = 0; i < count && i < static_cast<long>(m_members.size()); ++i)
      members[i] = new RecognizedItemObject(m_members[i], false, {});
    return S_OK;
  }

 private:
  long m_id;
  bool m_chamfer;
  std::vector<int> m_members;
};

}  // namespace host
