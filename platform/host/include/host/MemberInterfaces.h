// Structural members as the host defines them: a member feature's definition (its profile and its groups),
// a group (the sketch segments it runs along and its eleven settings), a segment, and the document's
// member creation (new group objects, inserting a member feature from a profile path).
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IBody;
struct IFeature;
struct IMemberGroup;

// A role of a "WeldMemberFeat" feature's definition.
struct PLATFORM_API IStructuralMemberDefinition : public IDispatch {
  MRV_INTERFACE_ID("F4DF6E01-B422-4528-8DAC-57350EC750F2");
  virtual HRESULT GetProfilePath(BSTR* path) = 0;
  virtual HRESULT GetGroupCount(long* count) = 0;
  virtual HRESULT GetGroups(VARIANT* groups) = 0;  // VT_ARRAY|VT_DISPATCH of IMemberGroup, VT_EMPTY when none
  // The group that made `body` (S_FALSE and null when the body is none of this member's).
  virtual HRESULT GetGroupOfBody(IBody* body, IMemberGroup** group) = 0;
  // The member's general definition object (the feature's definition itself).
  virtual HRESULT GetGeneralObject(IDispatch** object) = 0;

 protected:
  ~IStructuralMemberDefinition() = default;
};

// Settings of a group by index: flags 0-3 (A-D), integers 0-1 (A-B), numbers 0-3 (A-D); E_INVALIDARG for
// another index. Setting a group of a member in the model changes the model.
struct PLATFORM_API IMemberGroup : public IDispatch {
  MRV_INTERFACE_ID("3F5FCDA1-2011-4951-A29B-AB89549DF869");
  virtual HRESULT GetItemCount(long* count) = 0;
  virtual HRESULT GetItems(VARIANT* items) = 0;  // VT_ARRAY|VT_DISPATCH of IPathSegment, VT_EMPTY when none
  virtual HRESULT SetItems(VARIANT items) = 0;   // a one-dimensional array of IPathSegment
  virtual HRESULT GetFlag(long index, VARIANT_BOOL* flag) = 0;
  virtual HRESULT SetFlag(long index, VARIANT_BOOL flag) = 0;
  virtual HRESULT GetInteger(long index, long* value) = 0;
  virtual HRESULT SetInteger(long index, long value) = 0;
  virtual HRESULT GetNumber(long index, double* value) = 0;
  virtual HRESULT SetNumber(long index, double value) = 0;
  virtual HRESULT GetObject(IDispatch** object) = 0;  // S_FALSE and null when none was set
  virtual HRESULT SetObject(IDispatch* object) = 0;

 protected:
  ~IMemberGroup() = default;
};

// A sketch segment a member runs along.
struct PLATFORM_API IPathSegment : public IDispatch {
  MRV_INTERFACE_ID("810E231C-74AA-4553-A8B6-F582F352B8E4");
  virtual HRESULT GetName(BSTR* name) = 0;

 protected:
  ~IPathSegment() = default;
};

// A role of a part document: what makes structural members.
struct PLATFORM_API IMemberCreation : public IDispatch {
  MRV_INTERFACE_ID("D8E27666-619A-49D7-8532-9FC9B5164202");
  virtual HRESULT CreateMemberGroup(IMemberGroup** group) = 0;
  // Inserts a member feature along the groups' segments with the profile at `profilePath` (options 1 and
  // -1 as the host's add-ins pass them); one body per segment, shaped as the member body that segment
  // already carries. Raises what inserting a feature raises. E_INVALIDARG without a profile path, without
  // groups or without a segment the model knows.
  virtual HRESULT InsertStructuralMember(BSTR profilePath, long option1, long option2, VARIANT groups,
                                         IFeature** feature) = 0;

 protected:
  ~IMemberCreation() = default;
};

}  // namespace Morvhost
