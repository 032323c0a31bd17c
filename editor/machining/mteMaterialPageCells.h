// The combo and paste handlers every material page shares (stock, casting, plastic): the class and material
// lists of the combo cells, a choice in them, a combo cell left without a choice, and a single pasted user
// name. The page answers what only it knows: a row's record and the material the databases find for it,
// the class text of a database and class, and how a row is shown again from its record.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "grid/GridDefs.h"
#include "materials/mteMaterialUIData.h"

class CComboBox;

namespace Weldment {

class MaterialClassInterface;
class MaterialInterface;
class mteCellArrayClipboardData;
class mteGridCmb;
class mteMaterialFamilyGrid;

class MachiningTemplateInterface;

// The template's class (of the body kind) holding the material; `fallback` when none does.
int32_t ClassOfMaterialInTemplate(MachiningTemplateInterface& pTemplate, int32_t bodyKind, int32_t materialId,
                                  int32_t fallback);

class mteMaterialPageCells {
 public:
  struct Page {
    // The row's record (none for the entry row) and the material the databases know it by (null: none).
    std::function<MaterialInterface*(ROWCOL, std::optional<mteMaterialUIData>&)> rowRecord;
    // The class cell's text of a stored record.
    std::function<CString(const CString& databaseName, const CString& className)> classText;
    // Shows a stored row again from its record.
    std::function<void(ROWCOL)> revertRow;
  };

  // The hooks of a page whose rows keep a `Record` (a kind of mteMaterialUIData): `rowMaterial(row, record)`
  // answers the row's material and fills its record.
  template <class Record, class RowMaterial, class ClassText, class Revert>
  static Page PageOf(RowMaterial rowMaterial, ClassText classText, Revert revert) {
    return {[rowMaterial](ROWCOL row, std::optional<mteMaterialUIData>& shared) {
              std::optional<Record> record;
              MaterialInterface* material = rowMaterial(row, record);
              shared.reset();
              if (record) shared = *record;
              return material;
            },
            std::move(classText), std::move(revert)};
  }

  mteMaterialPageCells(mteMaterialFamilyGrid& grid, HINSTANCE hLanguageResources, Page page);

  // --- Lists, filled as a combo opens ---
  // The key text, every class of the databases, and a stored row's class the databases no longer list.
  void FillClassList(mteGridCmb* combo);
  // The key text and the materials of the row's class (in reverse order below the key); a stored material
  // the databases no longer know stays selectable in its own row.
  void FillMaterialList(mteGridCmb* combo);

  // --- Choices (the current cell's combo closed on an entry) ---
  // A class empties the material cell and opens its list. False when nothing was taken.
  bool ChooseClass(mteGridCmb* combo);
  // A material names the row after it and moves to the user-name cell. False when nothing was taken.
  bool ChooseMaterial(mteGridCmb* combo);

  // --- A combo cell left without an object ---
  // The entry row gets its hint (class) or an empty cell (material) back; a stored row its record's cell,
  // or the whole row when the databases do not know its material.
  void LeaveClassCell(ROWCOL row, ROWCOL column);
  void LeaveMaterialCell(ROWCOL row, ROWCOL column);
  bool RestoreClassCell(ROWCOL row);
  bool RestoreMaterialCell(ROWCOL row);
  // False for a stored row whose material the databases no longer know; otherwise whether the class and
  // material cells both carry their objects.
  bool HasMaterialChoice(ROWCOL row);

  // The material filter's material in the entry row's material cell, read-only in the hint look; null when
  // the databases know no such material in the class.
  MaterialInterface* PresetEntryMaterial(const CString& classText, const CString& materialText);

  // --- Pasting a single user name ---
  // A single cell into the user-name column of a selection; `rowAllows` may refuse by the row.
  bool MayPasteText(const mteCellArrayClipboardData& block, const std::function<bool(ROWCOL)>& rowAllows);
  // The pasted name goes into the cell and is edited there, so that the usual checks run; a name the
  // template already has (`isFree` false) empties the entry row's cell and `refuse` reports the row.
  void PasteName(const mteCellArrayClipboardData& block, const std::function<bool(const CString&)>& isFree,
                 const std::function<void(ROWCOL)>& refuse);

  static int InsertItem(int index, const CString& text, void* itemData, CComboBox* combo);
  // A stored row whose material the databases no longer know, under a class of this text: its material
  // name joins the list and the first entry is selected. False otherwise.
  bool AddMissingMaterialItem(const CString& classText, mteGridCmb* combo);

 private:
  int InsertClassItem(int index, const CString& text, MaterialClassInterface* pClass, CComboBox* combo);
  // The entry chosen in the current cell's combo (its row colours restored); false when there is none or
  // it is the combo's key text, which leaves the cell without an item.
  bool TakeChosenEntry(mteGridCmb* combo, ROWCOL& row, ROWCOL& column, int& selected, CString& text);

  mteMaterialFamilyGrid& m_grid;
  HINSTANCE m_hLanguageResources;
  Page m_page;
};

}  // namespace Weldment
