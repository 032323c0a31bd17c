// The template list queries of the analysis objects.
#include "auTemplateLists.h"

#include <utility>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "mvuUnitConversion.h"

using Weldment::TemplateReaderInterface;

namespace {

// Unit codes handed to mvuConvertLength, source unit first and target second. They must stay equal
// to the codes that function expects.
constexpr int kMillimetres = 0, kMetres = 2, kInches = 3;

// Hands every row of the reader to `each` (which answers false to stop); false when there is no reader.
template <class T, class Each>
bool VisitRows(std::unique_ptr<TemplateReaderInterface<T>> reader, Each&& each) {
  // A missing reader answers false, while a reader with no rows answers true, so callers can tell
  // "no list" from "empty list".
  if (!reader) return false;
  // One row object is reused for the whole pass, so `each` must copy what it wants to keep; a
  // reference to the row would show the next row's data. The reader is owned by this call and
  // released when it ends, also when a read throws.
  T row{};
  while (reader->ReadNext(row))
    if (!each(row)) break;
  // Stopping early still counts as a visit, so a callback that needs to report why it stopped has
  // to set a flag of its own, as FillArray does with `more`.
  return true;
}

// Adds to *count without resetting it, so the caller sets it to zero first. A read that throws
// part way leaves a partial count behind, which the callers' catch blocks put back to zero.
template <class T>
bool CountRows(std::unique_ptr<TemplateReaderInterface<T>> reader, long* count) {
  return VisitRows(std::move(reader), [&](const T&) {
    ++*count;
    return true;
  });
}

// Initializes without freeing: the caller's VARIANT is treated as uninitialized memory, so
// anything it already held is not released here.
void PutEmpty(VARIANT* out) {
  if (out) VariantInit(out);
}

// A VARIANT array of the values, lower bound 0; false (and VT_EMPTY) when the array cannot be made.
template <class V, class Store>
bool MakeArray(VARTYPE type, const std::vector<V>& values, VARIANT* out, Store store) {
  SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
  if (!array) return false;
  void* data = nullptr;
  // An empty list still gives a real array of zero elements; only the element access is skipped,
  // as there is nothing to store.
  if (!values.empty()) {
    if (FAILED(SafeArrayAccessData(array, &data))) {
      SafeArrayDestroy(array);
      return false;
    }
    for (size_t i = 0; i < values.size(); ++i) store(data, i, values[i]);
    SafeArrayUnaccessData(array);
  }
  // `out` is written only once the array is complete, so every failure above leaves it as PutEmpty
  // set it.
  out->vt = static_cast<VARTYPE>(VT_ARRAY | type);
  out->parray = array;
  return true;
}

// The names become BSTRs as they are read and move into the array as they are: each name is copied once.
bool NamesVariant(std::unique_ptr<TemplateReaderInterface<std::pair<int32_t, CString>>> reader, VARIANT* out) {
  // Owns the strings until the array takes them. If a read throws or the array can't be made, the
  // destructor frees those still held; for the ones moved out it meets a null, which SysFreeString
  // ignores.
  struct Names {
    std::vector<BSTR> made;
    ~Names() {
      for (BSTR name : made) SysFreeString(name);
    }
  } names;
  if (!VisitRows(std::move(reader), [&](const std::pair<int32_t, CString>& row) {
        names.made.push_back(SysAllocStringLen(row.second.GetString(), static_cast<UINT>(row.second.GetLength())));
        return true;
      }))
    return false;
  return MakeArray(VT_BSTR, names.made, out, [&](void* data, size_t i, BSTR name) {
    static_cast<BSTR*>(data)[i] = name;
    // Ownership passes to the SAFEARRAY here. Without this null the string would be freed twice,
    // once by the destructor above and once when the array is destroyed.
    names.made[i] = nullptr;
  });
}

// Fills the caller's array from the rows, at most `count` elements; `put` writes one element, `drop`
// takes one back when a failure part way must leave nothing written.
template <class T, class Put, class Drop>
HRESULT FillArray(std::unique_ptr<TemplateReaderInterface<T>> reader, long count, long* written, Put put, Drop drop) {
  // `filled` is both the next index to write and the number of elements to take back on failure.
  // `put` must therefore finish before it is raised.
  long filled = 0;
  bool more = false;
  try {
    if (!VisitRows(std::move(reader), [&](const T& row) {
          // Fullness is tested when a further row arrives, so an exact fit isn't mistaken for a
          // cut list. With count 2 and three rows, two are written, the third sets `more`, and the
          // answer is S_FALSE with *written 2; with two rows it is S_OK. A zero or negative count
          // writes nothing.
          if (filled >= count) {
            more = true;
            return false;
          }
          put(filled, row);
          ++filled;
          return true;
        }))
      return S_FALSE;
  } catch (const TemplateErrorException&) {
    while (filled > 0) drop(--filled);
    // Rethrown after the rollback so that the public method decides the answer; *written has not
    // been set at this point.
    throw;
  }
  if (written) *written = filled;
  return more ? S_FALSE : S_OK;
}

HRESULT NamesArray(std::unique_ptr<TemplateReaderInterface<std::pair<int32_t, CString>>> reader, long count,
                   BSTR* names, long* written) {
  // Without an array the capacity becomes zero, so `put` never runs on a null pointer. The result
  // is then S_OK for an empty list and S_FALSE when there is at least one row.
  if (!names) count = 0;
  return FillArray(
      std::move(reader), count, written,
      [&](long i, const std::pair<int32_t, CString>& row) {
        names[i] = SysAllocStringLen(row.second.GetString(), static_cast<UINT>(row.second.GetLength()));
      },
      [&](long i) {
        // The strings made so far belong to nobody once the call fails, so each is freed and its
        // slot nulled, leaving the caller no dangling pointer.
        SysFreeString(names[i]);
        names[i] = nullptr;
      });
}

// The template's -1 reaches the script as 0; other codes pass through unchanged.
long StockCode(Weldment::mvmStockTypeEnum code) { return code == -1 ? 0 : static_cast<long>(code); }

}  // namespace

// Exactly one of the two template pointers is set by either constructor, and the queries choose
// their branch by which one is not null. A null argument leaves both empty, and the queries then
// answer as having no template.
auTemplateLists::auTemplateLists(std::shared_ptr<Weldment::MachiningTemplateInterface> machining)
    : m_machining(std::move(machining)) {}

auTemplateLists::auTemplateLists(std::shared_ptr<Weldment::SheetMetalTemplateInterface> sheetMetal)
    : m_sheetMetal(std::move(sheetMetal)) {}

auTemplateLists::~auTemplateLists() = default;

// Each operation below answers a template store failure as a missing template would.

bool auTemplateLists::GetMaterialClassCount(long* count, long bodyKind) {
  if (!count) return false;
  *count = 0;
  try {
    // The body kind narrows only a machining template's classes; a sheet-metal template lists all
    // of its own and ignores the argument.
    if (m_machining)
      CountRows(m_machining->GetMaterialClassesOfType(static_cast<int32_t>(bodyKind)), count);
    else if (m_sheetMetal)
      CountRows(m_sheetMetal->GetMaterialClasses(), count);
  } catch (const TemplateErrorException&) {
    *count = 0;
  }
  return false;
}

bool auTemplateLists::GetMaterialClasses(VARIANT* names, long bodyKind) {
  if (!names) return false;
  // Done before any template access, so each later exit without an array hands back VT_EMPTY
  // rather than uninitialized memory.
  PutEmpty(names);
  try {
    if (m_machining) return NamesVariant(m_machining->GetMaterialClassesOfType(static_cast<int32_t>(bodyKind)), names);
    if (m_sheetMetal) return NamesVariant(m_sheetMetal->GetMaterialClasses(), names);
  } catch (const TemplateErrorException&) {
    VariantClear(names);
  }
  return false;
}

HRESULT auTemplateLists::GetMaterialClassesArray(long count, BSTR* names, long bodyKind, long* written) {
  // Zeroed up front because the exits without a template or a reader don't write it again.
  if (written) *written = 0;
  try {
    if (m_machining)
      return NamesArray(m_machining->GetMaterialClassesOfType(static_cast<int32_t>(bodyKind)), count, names, written);
    if (m_sheetMetal) return NamesArray(m_sheetMetal->GetMaterialClasses(), count, names, written);
  } catch (const TemplateErrorException&) {
    if (written) *written = 0;
  }
  return S_FALSE;
}

bool auTemplateLists::GetMaterialCount(const CString& className, long* count, long bodyKind) {
  if (!count) return false;
  *count = 0;
  try {
    // Materials are found in two steps: the class name is resolved to an id, then the rows of that
    // id are read. Both steps can reach the template store, so both stand inside the try.
    if (m_machining)
      CountRows(m_machining->GetMaterialsOfClassAndType(m_machining->GetMaterialClassId(className),
                                                        static_cast<int32_t>(bodyKind)),
                count);
    else if (m_sheetMetal)
      CountRows(m_sheetMetal->GetMaterialsOfClass(m_sheetMetal->GetMaterialClassId(className)), count);
  } catch (const TemplateErrorException&) {
    *count = 0;
  }
  return false;
}

bool auTemplateLists::GetMaterials(const CString& className, VARIANT* names, long bodyKind) {
  if (!names) return false;
  PutEmpty(names);
  try {
    if (m_machining)
      return NamesVariant(m_machining->GetMaterialsOfClassAndType(m_machining->GetMaterialClassId(className),
                                                                  static_cast<int32_t>(bodyKind)),
                          names);
    if (m_sheetMetal)
      return NamesVariant(m_sheetMetal->GetMaterialsOfClass(m_sheetMetal->GetMaterialClassId(className)), names);
  } catch (const TemplateErrorException&) {
    VariantClear(names);
  }
  return false;
}

HRESULT auTemplateLists::GetMaterialsArray(const CString& className, long count, BSTR* names, long bodyKind,
                                           long* written) {
  if (written) *written = 0;
  try {
    // Same two-step lookup as the count, with the capacity and rollback rules of FillArray applied
    // to the names.
    if (m_machining)
      return NamesArray(m_machining->GetMaterialsOfClassAndType(m_machining->GetMaterialClassId(className),
                                                                static_cast<int32_t>(bodyKind)),
                        count, names, written);
    if (m_sheetMetal)
      return NamesArray(m_sheetMetal->GetMaterialsOfClass(m_sheetMetal->GetMaterialClassId(className)), count, names,
                        written);
  } catch (const TemplateErrorException&) {
    if (written) *written = 0;
  }
  return S_FALSE;
}

bool auTemplateLists::GetStockTypeCount(const CString& className, const CString& materialName, long* count) {
  // Stock types exist only for machining templates. With a sheet-metal one the call leaves before
  // *count is touched, whereas with no template at all it is set to zero.
  if (!count || m_sheetMetal) return false;
  *count = 0;
  if (!m_machining) return false;
  try {
    return CountRows(m_machining->GetStockTypesOfMaterial(m_machining->GetMaterialIdByName(className, materialName)),
                     count);
  } catch (const TemplateErrorException&) {
    *count = 0;
  }
  return false;
}

bool auTemplateLists::GetStockTypes(const CString& className, const CString& materialName, VARIANT* codes) {
  if (!codes || m_sheetMetal) return false;
  PutEmpty(codes);
  if (!m_machining) return false;
  try {
    std::vector<long> values;
    if (!VisitRows(m_machining->GetStockTypesOfMaterial(m_machining->GetMaterialIdByName(className, materialName)),
                   [&](Weldment::mvmStockTypeEnum code) {
                     // Codes are gathered first because the array has to be created with its final
                     // size, which the reader doesn't tell in advance.
                     values.push_back(StockCode(code));
                     return true;
                   }))
      return false;
    return MakeArray(VT_I4, values, codes,
                     [](void* data, size_t i, long code) { static_cast<LONG*>(data)[i] = static_cast<LONG>(code); });
  } catch (const TemplateErrorException&) {
    VariantClear(codes);
  }
  return false;
}

HRESULT auTemplateLists::GetStockTypesArray(const CString& className, const CString& materialName, long count,
                                            long* codes, long* written) {
  if (written) *written = 0;
  if (!m_machining) return S_FALSE;
  if (!codes) count = 0;
  try {
    // Plain numbers own nothing, so the rollback has nothing to release; after a failure the
    // caller goes by *written, which is 0, and not by the array's contents.
    return FillArray(
        m_machining->GetStockTypesOfMaterial(m_machining->GetMaterialIdByName(className, materialName)), count,
        written, [&](long i, Weldment::mvmStockTypeEnum code) { codes[i] = StockCode(code); }, [](long) {});
  } catch (const TemplateErrorException&) {
    if (written) *written = 0;
  }
  return S_FALSE;
}

namespace {

// The thicknesses of a sheet-metal material in metres: the gauges' actual thicknesses of a template in
// inches, the thickness values of one in millimetres; `each` takes one value and answers false to stop.
template <class Each>
bool VisitThicknesses(Weldment::SheetMetalTemplateInterface& sheetMetal, const CString& className,
                      const CString& materialName, Each&& each) {
  const int32_t material = sheetMetal.GetMaterialIdByName(className, materialName);
  // The unit system decides which table is read as well as the conversion: a 0.125 inch gauge
  // comes out as 0.003175, a 3 mm thickness as 0.003. Any unit system other than inches takes the
  // millimetre branch.
  if (sheetMetal.GetUnits() == Weldment::UnitSystemInch)
    return VisitRows(sheetMetal.GetMaterialGauges(material), [&](const Weldment::mvcEnglishThicknessInfo& row) {
      return each(mvuConvertLength(kInches, kMetres, row.actual_thickness));
    });
  return VisitRows(sheetMetal.GetMaterialThicknesses(material), [&](const Weldment::mvcMetricThicknessInfo& row) {
    return each(mvuConvertLength(kMillimetres, kMetres, row.value));
  });
}

}  // namespace

bool auTemplateLists::GetThicknessCount(const CString& className, const CString& materialName, long* count) {
  // The mirror of the stock type queries: thickness lists belong to sheet-metal templates, and a
  // machining one leaves the output untouched.
  if (!count || m_machining) return false;
  *count = 0;
  if (!m_sheetMetal) return false;
  try {
    VisitThicknesses(*m_sheetMetal, className, materialName, [&](double) {
      ++*count;
      return true;
    });
  } catch (const TemplateErrorException&) {
    *count = 0;
  }
  return false;
}

bool auTemplateLists::GetThicknesses(const CString& className, const CString& materialName, VARIANT* values) {
  if (!values || m_machining) return false;
  PutEmpty(values);
  if (!m_sheetMetal) return false;
  try {
    std::vector<double> metres;
    if (!VisitThicknesses(*m_sheetMetal, className, materialName, [&](double value) {
          metres.push_back(value);
          return true;
        }))
      return false;
    return MakeArray(VT_R8, metres, values,
                     [](void* data, size_t i, double value) { static_cast<double*>(data)[i] = value; });
  } catch (const TemplateErrorException&) {
    VariantClear(values);
  }
  return false;
}

HRESULT auTemplateLists::GetThicknessesArray(const CString& className, const CString& materialName, long count,
                                             double* values, long* written) {
  if (written) *written = 0;
  if (m_machining || !m_sheetMetal) return S_FALSE;
  if (!values) count = 0;
  // Counts by the same rules as FillArray, but keeps its own loop because VisitThicknesses picks
  // between two row types and hands over plain numbers instead of a reader.
  long filled = 0;
  bool more = false;
  try {
    if (!VisitThicknesses(*m_sheetMetal, className, materialName, [&](double value) {
          if (filled >= count) {
            more = true;
            return false;
          }
          values[filled++] = value;
          return true;
        }))
      return S_FALSE;
  } catch (const TemplateErrorException&) {
    // *written is still 0 from the top, since it is set only after a complete visit; values
    // already stored stay in the caller's array.
    return S_FALSE;
  }
  if (written) *written = filled;
  return more ? S_FALSE : S_OK;
}
