// The dual interfaces of a sheet-metal body's analysis and of the custom sheet size it hands out, in their
// vtable order after IUnknown and IDispatch. Every method answers S_OK or S_FALSE.
#pragma once

#include "com/Dispatch.h"
#include "com/Variant.h"

// S_FALSE from get_Length and both puts is a success code: the value is read or stored in every case.
struct ICostBlankSize : public IDispatch {
  MRV_INTERFACE_ID("3C0B7E52-6F7A-4D39-9E61-2B8A1E4C5D07");
  virtual HRESULT get_Length(double* length) = 0;
  virtual HRESULT put_Length(double length) = 0;
  virtual HRESULT get_Width(double* width) = 0;
  virtual HRESULT put_Width(double width) = 0;

 protected:
  ~ICostBlankSize() = default;
};

struct ICostAnalysisSheetMetal : public IDispatch {
  MRV_INTERFACE_ID("9A4F21D6-0C3E-4B7B-8D15-6E2F7A9C1B38");
  virtual HRESULT get_BlankSizeType(long* type) = 0;
  virtual HRESULT put_BlankSizeType(long type) = 0;
  virtual HRESULT get_CustomBlankSize(ICostBlankSize** size) = 0;
  virtual HRESULT put_CustomBlankSize(ICostBlankSize* size) = 0;
  virtual HRESULT get_CustomBlankArea(double* area) = 0;
  virtual HRESULT put_CustomBlankArea(double area) = 0;
  virtual HRESULT get_BlankOffset(double* offset) = 0;
  virtual HRESULT put_BlankOffset(double offset) = 0;
  virtual HRESULT get_CurrentMaterialClass(BSTR* name) = 0;
  virtual HRESULT put_CurrentMaterialClass(BSTR name) = 0;
  virtual HRESULT get_CurrentMaterial(BSTR* name) = 0;
  virtual HRESULT put_CurrentMaterial(BSTR name) = 0;
  virtual HRESULT get_CurrentThickness(double* thickness) = 0;
  virtual HRESULT put_CurrentThickness(double thickness) = 0;
  virtual HRESULT get_MaterialCostFromTemplate(double* cost) = 0;
  virtual HRESULT get_MaterialCost(double* cost) = 0;
  virtual HRESULT put_MaterialCost(double cost) = 0;
  virtual HRESULT GetMaterialClassesCount(long* count) = 0;
  virtual HRESULT GetMaterialClasses(VARIANT* names) = 0;
  // Fills at most `count` names (new BSTRs the caller frees); S_FALSE when more were left out.
  virtual HRESULT GetMaterialClassesArray(long count, BSTR* names) = 0;
  virtual HRESULT GetMaterialCount(BSTR materialClass, long* count) = 0;
  virtual HRESULT GetMaterials(BSTR materialClass, VARIANT* names) = 0;
  virtual HRESULT GetMaterialsArray(BSTR materialClass, long count, BSTR* names) = 0;
  virtual HRESULT GetThicknessesCount(BSTR materialClass, BSTR material, long* count) = 0;
  virtual HRESULT GetThicknesses(BSTR materialClass, BSTR material, VARIANT* values) = 0;
  virtual HRESULT GetThicknessesArray(BSTR materialClass, BSTR material, long count, double* values) = 0;
  virtual HRESULT GetModelThickness(double* thickness) = 0;
  virtual HRESULT get_PreviewShown(VARIANT_BOOL* shown) = 0;
  virtual HRESULT put_PreviewShown(VARIANT_BOOL shown) = 0;
  virtual HRESULT get_Weight(double* weight) = 0;
  virtual HRESULT get_FinalAreaFromModel(double* area) = 0;
  virtual HRESULT get_BlankAreaFromModel(double* area) = 0;

 protected:
  ~ICostAnalysisSheetMetal() = default;
};
