// Cosmetic weld beads beyond their measures: the bead's weld symbol (its size and numbered text items)
// and the segments the bead runs along. A role of a weld bead's data object.
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IWeldSymbol;

struct PLATFORM_API IWeldBeadDetails : public IDispatch {
  MRV_INTERFACE_ID("0D5D5396-A984-4ED3-8B85-B63AB22BD309");
  virtual HRESULT GetWeldSymbol(IWeldSymbol** symbol) = 0;
  virtual HRESULT GetSegmentCount(long* count) = 0;
  virtual HRESULT GetSegments(VARIANT* segments) = 0;  // VT_ARRAY|VT_DISPATCH of IWeldSegment, VT_EMPTY when none
  // The bead type a symbol text stands for: the text without its surrounding blanks ("" for none).
  virtual HRESULT GetBeadTypeText(BSTR symbolText, BSTR* type) = 0;

 protected:
  ~IWeldBeadDetails() = default;
};

struct PLATFORM_API IWeldSymbol : public IDispatch {
  MRV_INTERFACE_ID("E58A1035-9E00-4483-A5F8-4DAF2D6E1EFD");
  virtual HRESULT GetWeldSize(double* size) = 0;
  // Text item `item` (1-8); "" for an item the symbol leaves empty, E_INVALIDARG outside 1-8.
  virtual HRESULT GetText(long item, BSTR* text) = 0;

 protected:
  ~IWeldSymbol() = default;
};

struct PLATFORM_API IWeldSegment : public IDispatch {
  MRV_INTERFACE_ID("58801A4D-D5CF-4F33-A8CF-21E6E17CE551");
  virtual HRESULT GetName(BSTR* name) = 0;
  virtual HRESULT GetIndex(long* index) = 0;  // 0-based, in the bead's order
  virtual HRESULT GetLength(double* length) = 0;

 protected:
  ~IWeldSegment() = default;
};

}  // namespace Morvhost
