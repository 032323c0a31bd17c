// The model's annotations as far as costing reads them: the annotation manager (a role of the document),
// its data set, the list of items, and per dimension item its feature object (type and faces) and its
// tolerance (kind and two values; a limit tolerance answers a further role).
#pragma once

#include "com/Dispatch.h"
#include "com/Unknown.h"
#include "com/Variant.h"

namespace Morvhost {

struct IAnnotationManager;
struct IAnnotatedObject;

struct PLATFORM_API IModelDocAnnotations : public IDispatch {
  MRV_INTERFACE_ID("D72A570D-5995-4C0D-BB79-FB234D1650FA");
  virtual HRESULT GetAnnotationManager(IAnnotationManager** manager) = 0;

 protected:
  ~IModelDocAnnotations() = default;
};

struct PLATFORM_API IAnnotationManager : public IDispatch {
  MRV_INTERFACE_ID("7E37C40D-782D-4C72-B100-72BC4E4A3D38");
  // The data set named `name` ("" with -1: every annotation of the model); S_FALSE and null for another.
  virtual HRESULT GetDataSet(BSTR name, long index, IDispatch** dataSet) = 0;

 protected:
  ~IAnnotationManager() = default;
};

// A role of a data set.
struct PLATFORM_API IAnnotationList : public IDispatch {
  MRV_INTERFACE_ID("11B5F18F-0930-4888-AB2F-27C64711A24E");
  virtual HRESULT GetItems(VARIANT* items) = 0;  // VT_ARRAY|VT_DISPATCH, VT_EMPTY when none

 protected:
  ~IAnnotationList() = default;
};

// A dimension item; it also answers IDimensionTolerance, and ILimitTolerance when its tolerance is one.
struct PLATFORM_API IDimensionItem : public IDispatch {
  MRV_INTERFACE_ID("3542F24A-468B-45EB-8948-CA621BF320BC");
  virtual HRESULT GetFeatureObject(IAnnotatedObject** object) = 0;

 protected:
  ~IDimensionItem() = default;
};

// What a dimension measures: its type (7 and 15 are size dimensions) and the faces it is attached to.
struct PLATFORM_API IAnnotatedObject : public IDispatch {
  MRV_INTERFACE_ID("23268C4F-5909-477A-B54B-275623C9C8DF");
  virtual HRESULT GetType(long* type) = 0;
  virtual HRESULT GetFaces(VARIANT* faces) = 0;  // VT_ARRAY|VT_DISPATCH of IFace2, VT_EMPTY when none

 protected:
  ~IAnnotatedObject() = default;
};

struct PLATFORM_API IDimensionTolerance : public IDispatch {
  MRV_INTERFACE_ID("979DC770-12AD-49C3-BB01-1BC1965909FF");
  virtual HRESULT GetKind(long* kind) = 0;  // 0 none
  virtual HRESULT GetValues(double* first, double* second) = 0;

 protected:
  ~IDimensionTolerance() = default;
};

struct PLATFORM_API ILimitTolerance : public IDispatch {
  MRV_INTERFACE_ID("F5E8D34B-2462-4102-A56F-2ED477802782");
  virtual HRESULT GetLimits(double* lower, double* upper) = 0;

 protected:
  ~ILimitTolerance() = default;
};

}  // namespace Morvhost
