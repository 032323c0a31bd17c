// What a script reads and changes of a sheet-metal body beyond the common numbers: the blank (its size
// type, custom size or area, offset and areas), material, class and thickness, the material cost, the
// lists of the body's template, the model's thickness, the preview and the weight. Lengths cross in
// metres, areas in square metres and the weight in kilograms; the body keeps its template's units.
// Every put goes to the task pane, which takes it only for the active body of the current configuration.
#pragma once

#include "auAnalysisInterfaces.h"
#include "auDispatchSupport.h"
#include "auEngineRefs.h"
#include "auSheetMetalInterfaces.h"

#include "com/CmdTarget.h"

struct auAnalysisCreators;

namespace Weldment {
class SheetMetalBodyInterface;
}

class auSheetmetalCostAnalysis : public CCmdTarget, public auCostAnalysisInterface {
 public:
  explicit auSheetmetalCostAnalysis(const auBodyRef& body);

  // Puts this kind's makers, the analysis and the body's common analysis, into the table.
  static void Install(auAnalysisCreators& creators);

  IDispatch* GetDispatch(long addReference) override { return GetIDispatch(addReference != 0); }

  // -1 without a body.
  long GetBlankSizeType();
  void SetBlankSizeType(long type);
  // A new custom sheet size for blank size type 2, null otherwise.
  LPDISPATCH GetCustomBlankSize();
  void SetCustomBlankSize(LPDISPATCH size);
  double GetCustomBlankArea();
  void SetCustomBlankArea(double area);
  double GetBlankOffset();
  void SetBlankOffset(double offset);
  BSTR GetCurrentMaterialClass();
  void SetCurrentMaterialClass(const CString& name);
  BSTR GetCurrentMaterial();
  void SetCurrentMaterial(const CString& name);
  // -1.0 without a body, a template or a priced thickness row.
  double GetCurrentThickness();
  void SetCurrentThickness(double thickness);
  double GetMaterialCostFromTemplate();
  double GetMaterialCost();
  void SetMaterialCost(double cost);
  long GetMaterialClassesCount();
  VARIANT GetMaterialClasses();
  long GetMaterialCount(const CString& materialClass);
  VARIANT GetMaterials(const CString& materialClass);
  long GetThicknessesCount(const CString& materialClass, const CString& material);
  VARIANT GetThicknesses(const CString& materialClass, const CString& material);
  double GetModelThickness();
  VARIANT_BOOL GetPreviewShown();
  void SetPreviewShown(VARIANT_BOOL shown);
  double GetWeight();
  double GetBlankAreaFromModel();
  double GetFinalAreaFromModel();

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()

  BEGIN_INTERFACE_PART(Dispatch, ICostAnalysisSheetMetal)
  AU_DECLARE_DISPATCH_MEMBERS()
  STDMETHOD(get_BlankSizeType)(long* type) override;
  STDMETHOD(put_BlankSizeType)(long type) override;
  STDMETHOD(get_CustomBlankSize)(ICostBlankSize** size) override;
  STDMETHOD(put_CustomBlankSize)(ICostBlankSize* size) override;
  STDMETHOD(get_CustomBlankArea)(double* area) override;
  STDMETHOD(put_CustomBlankArea)(double area) override;
  STDMETHOD(get_BlankOffset)(double* offset) override;
  STDMETHOD(put_BlankOffset)(double offset) override;
  STDMETHOD(get_CurrentMaterialClass)(BSTR* name) override;
  STDMETHOD(put_CurrentMaterialClass)(BSTR name) override;
  STDMETHOD(get_CurrentMaterial)(BSTR* name) override;
  STDMETHOD(put_CurrentMaterial)(BSTR name) override;
  STDMETHOD(get_CurrentThickness)(double* thickness) override;
  STDMETHOD(put_CurrentThickness)(double thickness) override;
  STDMETHOD(get_MaterialCostFromTemplate)(double* cost) override;
  STDMETHOD(get_MaterialCost)(double* cost) override;
  STDMETHOD(put_MaterialCost)(double cost) override;
  STDMETHOD(GetMaterialClassesCount)(long* count) override;
  STDMETHOD(GetMaterialClasses)(VARIANT* names) override;
  STDMETHOD(GetMaterialClassesArray)(long count, BSTR* names) override;
  STDMETHOD(GetMaterialCount)(BSTR materialClass, long* count) override;
  STDMETHOD(GetMaterials)(BSTR materialClass, VARIANT* names) override;
  STDMETHOD(GetMaterialsArray)(BSTR materialClass, long count, BSTR* names) override;
  STDMETHOD(GetThicknessesCount)(BSTR materialClass, BSTR material, long* count) override;
  STDMETHOD(GetThicknesses)(BSTR materialClass, BSTR material, VARIANT* values) override;
  STDMETHOD(GetThicknessesArray)(BSTR materialClass, BSTR material, long count, double* values) override;
  STDMETHOD(GetModelThickness)(double* thickness) override;
  STDMETHOD(get_PreviewShown)(VARIANT_BOOL* shown) override;
  STDMETHOD(put_PreviewShown)(VARIANT_BOOL shown) override;
  STDMETHOD(get_Weight)(double* weight) override;
  STDMETHOD(get_FinalAreaFromModel)(double* area) override;
  STDMETHOD(get_BlankAreaFromModel)(double* area) override;
  END_INTERFACE_PART(Dispatch)

 private:
  Weldment::SheetMetalBodyInterface* Live() const;
  auBodyRef m_body;
};
