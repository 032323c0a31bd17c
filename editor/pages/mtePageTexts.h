// What the page bases of both template kinds share apart from their template: the unit text of a
// custom-operation type, the material filter combo fillers and the number text check of a page.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Weldment {

class mteFilterCombobox;

namespace mtePageTexts {
// Quantity kind of a custom-operation type (5 only for machining pages); 255 when none.
int QuantityKindOfOperationType(int operationType, bool machining);
CString OperationTypeUnitText(int operationType, bool machining);
// Empties the combo, then the no-filter entry (text 4078) followed by the classes, item data the class ids.
void FillClassCombo(mteFilterCombobox& combo, HINSTANCE hLanguageResources, const std::vector<std::pair<int32_t, CString>>& classes);
void AppendMaterials(mteFilterCombobox& combo, const std::vector<std::pair<int32_t, CString>>& materials);
// The shared body of FillMaterialComboFor: `materialsOf` reads one class's materials.
void FillMaterialComboFor(mteFilterCombobox& combo, mteFilterCombobox* pClassCombo, HINSTANCE hLanguageResources,
                          const std::function<std::vector<std::pair<int32_t, CString>>(int)>& materialsOf);
DWORD_PTR SelectedData(mteFilterCombobox* pCombo);
// Reads every row of a template reader.
template <class Reader>
std::vector<std::pair<int32_t, CString>> ReadIdNames(Reader reader) {
  std::vector<std::pair<int32_t, CString>> rows;
  if (!reader) return rows;
  while (auto row = reader->GetNext()) rows.push_back(*row);
  return rows;
}
// Clears and fills one direction of a text table from (id, text id) pairs of the language module.
void FillTexts(HINSTANCE hLanguageResources, const std::vector<std::pair<int, UINT>>& entries,
               std::map<int, CString>& texts);
void FillIds(HINSTANCE hLanguageResources, const std::vector<std::pair<int, UINT>>& entries,
             std::map<CString, int>& ids);
// An id's text (empty when absent) and a text's id (-1 when absent).
CString TextOf(const std::map<int, CString>& texts, int id);
int IdOf(const std::map<CString, int>& ids, const CString& text);
}  // namespace mtePageTexts

}  // namespace Weldment
