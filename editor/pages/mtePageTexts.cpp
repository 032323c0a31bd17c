// Helpers the sheet-metal and machining page bases share.
#include "pages/mtePageTexts.h"

#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "mvuTextHelpers.h"
#include "pages/mteTabBase.h"

namespace Weldment::mtePageTexts {

// Stateless helpers that fill filter combos and text tables for the page bases. Each combo entry
// carries its id as item data, with 0 for the "no filter" entry, and the material filler and
// SelectedData rely on that 0. The text tables are filled one direction at a time, so a caller
// passes the same pairs to FillTexts and FillIds to keep both in step.
int QuantityKindOfOperationType(int operationType, bool machining) {
  switch (operationType) {
    case 0: return 2;
    case 1: return 1;
    case 2: return 4;
    case 3: return 0;
    case 4: return 3;
    case 5: return machining ? 10 : 255;
    case 7: return 17;
    default: return 255;
  }
}

// Empty without a unit system. A type that has no quantity kind is still asked for, with 255.
CString OperationTypeUnitText(int operationType, bool machining) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (!units) return CString();
  return units->GetRateUnitSymbol(7, QuantityKindOfOperationType(operationType, machining));
}

// Emptying the list also drops its selection, and none is set here: that is left to the caller.
void FillClassCombo(mteFilterCombobox& combo, HINSTANCE hLanguageResources,
                    const std::vector<std::pair<int32_t, CString>>& classes) {
  combo.ResetContent();
  combo.SetItemData(combo.InsertString(0, mvuLoadString(hLanguageResources, 4078).GetString()), 0);
  for (const auto& [id, name] : classes) {
    const int index = combo.AddString(mteTabBase::GetMaterialClassDisplayName(name).GetString());
    // The index AddString returned is used, as a sorted list may put the entry anywhere. A
    // negative index means it was not added.
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(id));
  }
}

// Does not empty the combo, so it can be called once per class to build up one list.
void AppendMaterials(mteFilterCombobox& combo, const std::vector<std::pair<int32_t, CString>>& materials) {
  for (const auto& [id, name] : materials) {
    const int index = combo.AddString(mteTabBase::GetMaterialDisplayName(name).GetString());
    if (index >= 0) combo.SetItemData(index, static_cast<DWORD_PTR>(id));
  }
}

void FillMaterialComboFor(mteFilterCombobox& combo, mteFilterCombobox* pClassCombo, HINSTANCE hLanguageResources,
                          const std::function<std::vector<std::pair<int32_t, CString>>(int)>& materialsOf) {
  combo.ResetContent();
  combo.SetItemData(combo.InsertString(0, mvuLoadString(hLanguageResources, 4078).GetString()), 0);
  // A missing or destroyed class combo counts as no selection, which leaves only the "no filter"
  // entry.
  const int classSel = (pClassCombo && ::IsWindow(pClassCombo->m_hWnd)) ? pClassCombo->GetCurSel() : CB_ERR;
  if (classSel < 0) {
    combo.SetCurSel(0);
    return;
  }
  const DWORD_PTR classId = pClassCombo->GetItemData(classSel);
  if (classId != 0) {
    AppendMaterials(combo, materialsOf(static_cast<int>(classId)));
  } else {
    // No class chosen: every listed class's materials, class by class in the class list's order.
    const int count = pClassCombo->GetCount();
    for (int i = 0; i < count; ++i) {
      const DWORD_PTR id = pClassCombo->GetItemData(i);
      // The class list's own "no filter" entry is skipped: item data 0, 3, 5 reads the materials
      // of 3, then of 5.
      if (id != 0) AppendMaterials(combo, materialsOf(static_cast<int>(id)));
    }
  }
  // Comes last because the remembered entry has to be in the list to be selected.
  combo.SelectRememberedData();
}

// No combo, no window and no selection all answer 0, the same as a chosen "no filter" entry.
DWORD_PTR SelectedData(mteFilterCombobox* pCombo) {
  if (!pCombo || !::IsWindow(pCombo->m_hWnd)) return 0;
  const int sel = pCombo->GetCurSel();
  return sel < 0 ? 0 : pCombo->GetItemData(sel);
}

void FillTexts(HINSTANCE hLanguageResources, const std::vector<std::pair<int, UINT>>& entries,
               std::map<int, CString>& texts) {
  texts.clear();
  for (const auto& [id, textId] : entries) texts[id] = mvuLoadString(hLanguageResources, textId);
}

void FillIds(HINSTANCE hLanguageResources, const std::vector<std::pair<int, UINT>>& entries,
             std::map<CString, int>& ids) {
  ids.clear();
  // If two ids have the same text, the later pair wins.
  for (const auto& [id, textId] : entries) ids[mvuLoadString(hLanguageResources, textId)] = id;
}

CString TextOf(const std::map<int, CString>& texts, int id) {
  auto it = texts.find(id);
  return it == texts.end() ? CString() : it->second;
}

int IdOf(const std::map<CString, int>& ids, const CString& text) {
  auto it = ids.find(text);
  // Not 0, because 0 is a valid id in these tables.
  return it == ids.end() ? -1 : it->second;
}

}  // namespace Weldment::mtePageTexts
