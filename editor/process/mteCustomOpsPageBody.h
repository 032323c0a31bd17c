// What the custom operations pages of machining and sheet-metal templates share: loading the grid, the
// combo lists, the unit cell following the type, the checks of typed values, storing a finished row,
// deleting rows as one undo step and undo. The page supplies its template through mteCustomOpsPageSite.
//
// Each row keeps the record it was loaded with (a store writes only what the user changed, never a value
// read back from a rounded cell), the unit kind chosen for it (not recovered from the shown symbol) and the
// material-class list chosen for it (not looked up by the operation's name). "No restriction" is stored as
// its English text, the text the engine compares, whatever the language of the editor.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "CustomOperationInfo.h"
#include "TemplateErrorException.h"
#include "base/CString.h"
#include "grid/GridDefs.h"

class CWnd;

class CComboBox;

namespace Weldment {

class mteCustomOpsGrid;
class mteGridCmb;
class mteTabBase;

// The template side of a custom operations page.
class mteCustomOpsPageSite {
 public:
  virtual ~mteCustomOpsPageSite() = default;
  virtual bool HasTemplate() const = 0;
  virtual std::vector<CustomOperationInfo> ReadOperations() = 0;
  // Inserts (id 0, the new id written back) or replaces the operation.
  virtual void WriteOperation(CustomOperationInfo& operation) = 0;
  virtual void DeleteOperation(int32_t id) = 0;
  virtual bool OperationNameExists(const CString& name) = 0;
  // The stored class list of the named operation (empty when there is none).
  virtual CString StoredMaterialClass(const CString& name) = 0;
  virtual void PushUndoPoint() = 0;
  virtual int32_t GetUndoCount() = 0;
  virtual void Undo() = 0;
  virtual CString TemplatePath() = 0;
  // Runs the material class dialog for the named operation; the class list it answers.
  virtual CString ChooseMaterialClasses(const CString& operationName) = 0;
  virtual CString DecimalSeparator() const = 0;
  virtual bool IsPageActive() const = 0;
  virtual CWnd* MessageParent() = 0;
};

class mteCustomOpsPageBody {
 public:
  // The stored text of "no restriction" (the English text 33069).
  static constexpr const char16_t* kNoRestrictionText = u"No restriction";
  static constexpr UINT kNoRestrictionTextId = 33069;
  static constexpr UINT kChosenClassesTextId = 33070;

  // typeTexts: the types the page offers with their text ids.
  mteCustomOpsPageBody(mteCustomOpsGrid& grid, mteCustomOpsPageSite& site, HINSTANCE languageModule,
                       std::vector<std::pair<int, UINT>> typeTexts);
  ~mteCustomOpsPageBody();

  void Subscribe(bool on);
  // Every operation of the template in table order, then the entry row.
  void Fill();

  // --- The page's window ---
  // Takes over the page's grid control; false when the page has none.
  bool AttachGrid(mteTabBase& page, UINT gridId);
  // After the page's own handling of a message: sizes lay the grid out, a show reloads, a hide empties.
  void AfterPageMessage(mteTabBase& page, UINT message, WPARAM wParam);
  void LayoutGrid(mteTabBase& page);
  // Rows reloaded from the template and laid out again.
  void Reload(mteTabBase& page);

  // Every record a template's reader yields.
  template <class Reader>
  static std::vector<CustomOperationInfo> ReadAll(Reader reader) {
    std::vector<CustomOperationInfo> records;
    CustomOperationInfo record;
    while (reader && reader->ReadNext(record)) records.push_back(record);
    return records;
  }

  // The unit kinds a type's cost may be given per, the first the default (empty for a type not offered).
  static std::vector<int> UnitKindsOfType(int type);
  // Whether a stored material_class means "no restriction": "0", the English or the localized text.
  static bool IsNoRestriction(const CString& stored, const CString& localized);
  // The shared list of the material-class combo: text 33069 (data 0), text 33070 (data 1).
  static void FillMaterialClassChoiceList(CComboBox* combo, HINSTANCE languageModule);

  // --- Grid events ---
  void FillTypeList(mteGridCmb* combo);
  void FillDistributionList(mteGridCmb* combo);
  void FillAlwaysIncludedList(mteGridCmb* combo);
  void FillUnitList(mteGridCmb* combo);
  void FillMaterialClassList(mteGridCmb* combo);
  void OnTypeChosen(mteGridCmb* combo);
  void OnComboChosen(mteGridCmb* combo);
  void CheckRowComplete(ROWCOL row);
  void OnValidateCell(ROWCOL row, ROWCOL column);
  void StoreRow(ROWCOL row);
  void OnRowRemoving(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();
  void OnPasteWritten();

 private:
  CString Text(UINT id) const;
  int TypeOfText(const CString& text) const;
  int DistributionOfText(const CString& text) const;
  CString NumberText(double value) const;
  CString UnitText(int kind) const;
  int RowId(ROWCOL row) const;
  // The unit kind kept on the row's unit cell; recovered from the symbol when the row has none.
  int RowUnitKind(ROWCOL row, int type);
  void KeepUnitKind(ROWCOL row, int kind);
  void ForgetChosenClasses(ROWCOL row);
  void ReportError(const TemplateErrorException& error, ROWCOL row);
  void ShowMessage(UINT id);
  void PushPendingUndoPoint();

  mteCustomOpsGrid& m_grid;
  mteCustomOpsPageSite& m_site;
  HINSTANCE m_language;
  std::vector<std::pair<int, UINT>> m_typeTextIds;
  std::map<int, CString> m_typeTexts;
  std::map<int, CString> m_distributionTexts;
  // The rows as loaded or last stored, by id.
  std::map<int32_t, CustomOperationInfo> m_records;
  // Class lists chosen in the dialog and not stored yet: by row id, and the entry row's.
  std::map<int32_t, CString> m_chosenClasses;
  CString m_entryChosenClasses;
  bool m_entryClassesChosen = false;
  bool m_subscribed = false;
  bool m_undoPointPending = false;
  int m_deletedRows = 0;
  int m_deleteFailures = 0;
};

}  // namespace Weldment
