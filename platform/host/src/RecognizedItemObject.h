// One item of a recogniser's per-kind list: the feature's id, whether a chamfer item is a chamfer, and a
// hole pattern's members; a member tells whether the host skips it.
#pragma once

#include <algorithm>

#include "GeometryObject.h"
#include "host/GeometryRoleInterfaces.h"
#include "host/MachiningInterfaces.h"

namespace host {

// Answers the queries of the item interface from values fixed at construction, so nothing is
// looked up later. A pattern item holds only the ids of its members and of the skipped ones;
// GetMembers turns them into items of their own on request. The caller asks GetMemberCount first
// and passes an array of that many slots. A null output pointer gives E_POINTER.
class RecognizedItemObject final
    : public GeometryObject<MVInternalLib::IRecognizedItem, MVInternalLib::IRecognizedInstance> {
 public:
  RecognizedItemObject(long id, bool chamfer, std::vector<int> members, std::vector<int> skippedMembers = {},
                       bool skipped = false)
      : GeometryObject("MVInternalLib.Item"),
        m_id(id),
        m_chamfer(chamfer),
        m_members(std::move(members)),
        m_skippedMembers(std::move(skippedMembers)),
        m_skipped(skipped) {}
  IDispatch* AsDispatch() { return static_cast<MVInternalLib::IRecognizedItem*>(this); }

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
    // Clears the whole array first, so slots beyond the real members stay null: room for 5 with 3
    // members leaves two nulls.
    for (long i = 0; i < count; ++i) members[i] = nullptr;
    if (count < 0) return E_INVALIDARG;
    // Makes new items on every call. A member is no chamfer and has no members itself; it counts
    // as skipped when its id is in the skipped list.
    for (long i = 0; i < count && i < static_cast<long>(m_members.size()); ++i)
      members[i] = new RecognizedItemObject(
          m_members[i], false, {}, {},
          std::find(m_skippedMembers.begin(), m_skippedMembers.end(), m_members[i]) != m_skippedMembers.end());
    return S_OK;
  }
  HRESULT IsSkipped(VARIANT_BOOL* skipped) override {
    if (!skipped) return E_POINTER;
    *skipped = VBool(m_skipped);
    return S_OK;
  }

 private:
  long m_id;
  bool m_chamfer;
  std::vector<int> m_members;
  std::vector<int> m_skippedMembers;
  bool m_skipped;
};

}  // namespace host
