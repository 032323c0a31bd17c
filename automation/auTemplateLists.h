// What a body's costing template offers a script: its material classes, the materials of a class, the
// stock types of a machining material and the sheet thicknesses of a sheet-metal material, each as a
// count, as a VARIANT array and as an array form filling the caller's array. A plain value class the
// analysis objects make on the stack for one call, on the template of their body; no automation object.
//
// Body kinds (Weldment::BodyTypeEnum) pick what a machining template offers: 1 stock materials (block,
// plate, cylinder), 3 bar stock, 4 plastic, 5 casting, 6 additive. A sheet-metal template ignores the kind.
//
// Rules every operation keeps:
// - The machining template is used when one was given, else the sheet-metal one; with neither, counts are
//   0, VARIANTs empty (VT_EMPTY), nothing is written to arrays and the answer is false (S_FALSE).
// - A template store failure (TemplateErrorException) during any operation answers as for a missing
//   template; no exception leaves this class.
// - Counts set the out count to 0 first. The material class, material and thickness counts answer false
//   in every case (callers use the count); the stock type count answers true when its rows were read.
// - VARIANT lists are one-dimensional, lower bound 0, in the template's order: VT_ARRAY|VT_BSTR names,
//   VT_ARRAY|VT_I4 stock type codes (a stored -1 reads as 0), VT_ARRAY|VT_R8 thicknesses in metres (a
//   template in inches gives each gauge's actual thickness, one in millimetres each thickness value).
//   A class or material the template does not know gives an array of no elements and true.
// - Array forms write at most `count` elements from position 0 (names as new BSTRs the caller frees) and
//   answer S_OK when every row fitted, S_FALSE when rows were left out for want of room or there was no
//   template, reader or row source; `written` (when given) receives how many elements were written. After
//   a failure part way `written` reads 0 and the BSTRs already made are freed and their slots nulled.
// - Stock types of a sheet-metal template and thicknesses of a machining template are not offered: false
//   (S_FALSE), the caller's count and VARIANT left as they were, nothing written.
#pragma once

#include <cstdint>
#include <memory>

#include "base/CString.h"
#include "com/Variant.h"

namespace Weldment {
class MachiningTemplateInterface;
class SheetMetalTemplateInterface;
}  // namespace Weldment

class auTemplateLists {
 public:
  explicit auTemplateLists(std::shared_ptr<Weldment::MachiningTemplateInterface> machining);
  explicit auTemplateLists(std::shared_ptr<Weldment::SheetMetalTemplateInterface> sheetMetal);
  ~auTemplateLists();
  auTemplateLists(const auTemplateLists&) = delete;
  auTemplateLists& operator=(const auTemplateLists&) = delete;

  bool GetMaterialClassCount(long* count, long bodyKind);
  bool GetMaterialClasses(VARIANT* names, long bodyKind);
  HRESULT GetMaterialClassesArray(long count, BSTR* names, long bodyKind, long* written = nullptr);

  bool GetMaterialCount(const CString& className, long* count, long bodyKind);
  bool GetMaterials(const CString& className, VARIANT* names, long bodyKind);
  HRESULT GetMaterialsArray(const CString& className, long count, BSTR* names, long bodyKind, long* written = nullptr);

  bool GetStockTypeCount(const CString& className, const CString& materialName, long* count);
  bool GetStockTypes(const CString& className, const CString& materialName, VARIANT* codes);
  HRESULT GetStockTypesArray(const CString& className, const CString& materialName, long count, long* codes,
                             long* written = nullptr);

  bool GetThicknessCount(const CString& className, const CString& materialName, long* count);
  bool GetThicknesses(const CString& className, const CString& materialName, VARIANT* values);
  HRESULT GetThicknessesArray(const CString& className, const CString& materialName, long count, double* values,
                              long* written = nullptr);

 private:
  std::shared_ptr<Weldment::MachiningTemplateInterface> m_machining;
  std::shared_ptr<Weldment::SheetMetalTemplateInterface> m_sheetMetal;
};
