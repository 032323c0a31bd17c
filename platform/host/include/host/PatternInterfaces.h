// The definition data of the host's pattern features ("LPattern", "CirPattern", "MirrorPattern",
// "TablePattern", "SketchPattern", "CurvePattern"), the roles of a pattern feature's definition object.
// Seeds come as VT_ARRAY|VT_DISPATCH of features.
#pragma once

#include "base/Platform.h"
#include "com/Dispatch.h"
#include "com/Variant.h"

namespace Morvhost {

struct ISketchPattern;

struct PLATFORM_API ILinearPatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("4BF6E47E-FC09-431E-A2A3-5B3EF928F942");
  virtual HRESULT GetSeedCount(long* count) = 0;
  virtual HRESULT GetSeeds(VARIANT* seeds) = 0;
  virtual HRESULT GetD1TotalInstances(long* count) = 0;
  virtual HRESULT GetD2TotalInstances(long* count) = 0;
  virtual HRESULT GetSkippedItemCount(long* count) = 0;
  // Non-zero: only the instances along the two directions' first row and column are made.
  virtual HRESULT GetD2PatternSeedOnly(short* flag) = 0;

 protected:
  ~ILinearPatternFeatureData() = default;
};

struct PLATFORM_API ICircularPatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("531227EC-7690-47F0-9632-829ADB56437D");
  virtual HRESULT GetSeedCount(long* count) = 0;
  virtual HRESULT GetSeeds(VARIANT* seeds) = 0;
  virtual HRESULT GetTotalInstances(long* count) = 0;
  virtual HRESULT GetSkippedItemCount(long* count) = 0;

 protected:
  ~ICircularPatternFeatureData() = default;
};

struct PLATFORM_API IMirrorPatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("B49DCC30-39D5-49DA-9849-235730A2F48B");
  virtual HRESULT GetSeedCount(long* count) = 0;
  virtual HRESULT GetSeeds(VARIANT* seeds) = 0;

 protected:
  ~IMirrorPatternFeatureData() = default;
};

struct PLATFORM_API ITablePatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("083831B5-41FF-4D13-8719-323A3F41D544");
  virtual HRESULT GetSeedCount(long* count) = 0;
  virtual HRESULT GetSeeds(VARIANT* seeds) = 0;
  // The number of values in the pattern's table (two per instance, the seed's row included).
  virtual HRESULT GetValueCount(long* count) = 0;

 protected:
  ~ITablePatternFeatureData() = default;
};

struct PLATFORM_API ISketchPatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("FE1F2E10-21ED-47A4-8D4C-973D81E1FAC8");
  virtual HRESULT GetSeedCount(long* count) = 0;
  virtual HRESULT GetSeeds(VARIANT* seeds) = 0;
  virtual HRESULT AccessSelections(IDispatch* model, VARIANT_BOOL* done) = 0;
  virtual HRESULT ReleaseSelectionAccess() = 0;
  virtual HRESULT GetSketch(ISketchPattern** sketch) = 0;

 protected:
  ~ISketchPatternFeatureData() = default;
};

// The sketch that places a sketch-driven pattern's instances.
struct PLATFORM_API ISketchPattern : public IDispatch {
  MRV_INTERFACE_ID("B7AA4587-B7A9-4480-B444-6C3E2BD06DA4");
  virtual HRESULT GetInstanceCount(ISketchPatternFeatureData* pattern, long* count) = 0;

 protected:
  ~ISketchPattern() = default;
};

struct PLATFORM_API ICurvePatternFeatureData : public IDispatch {
  MRV_INTERFACE_ID("AC5096C4-9C63-4563-96B0-976322B4CDA8");
  virtual HRESULT GetSeedCount(long* count) = 0;
  virtual HRESULT GetSeeds(VARIANT* seeds) = 0;
  virtual HRESULT GetD1InstanceCount(long* count) = 0;
  virtual HRESULT GetD2InstanceCount(long* count) = 0;
  virtual HRESULT GetSkippedItemCount(long* count) = 0;

 protected:
  ~ICurvePatternFeatureData() = default;
};

}  // namespace Morvhost
