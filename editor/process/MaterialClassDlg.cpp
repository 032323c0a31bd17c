// The material class choice: filling both lists from the template, moving classes and the result text.
#include "MaterialClassDlg.h"

#include <algorithm>
#include <string>

#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateErrorException.h"
#include "ui/WinUser.h"
#include "ui/ctl/ListBoxControl.h"

namespace Weldment {

namespace {

// Every record of a reader: its class id and name into the map (the first name of an id stays).
template <class Reader, class ClassOf>
void CollectClassesOf(Reader reader, std::map<int32_t, CString>& classes, ClassOf classOf) {
  // An empty reader adds nothing, so a material kind the template has no reader for is simply
  // skipped; otherwise rows are pulled until GetNext hands back an empty one.
  if (!reader) return;
  while (auto row = reader->GetNext()) {
    const auto& [id, name] = classOf(*row);
    classes.emplace(id, name);
  }
}

// Addresses a list box by its control id, so the dialog keeps no list objects; the result is the
// raw answer of the list box, negative (LB_ERR) on failure.
LRESULT ClassListMessage(HWND dialog, UINT list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return ::SendMessageW(::GetDlgItem(dialog, static_cast<int>(list)), message, wParam, lParam);
}

// LB_GETTEXTLEN does not count the terminating null that LB_GETTEXT writes, hence the extra
// character in the buffer. An index the list does not have gives an empty text.
CString ClassListText(HWND dialog, UINT list, int index) {
  const LRESULT length = ClassListMessage(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return CString();
  std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
  ClassListMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

}  // namespace

// The machining template wins when both are given: the sheet metal pointer is then dropped, so
// every later branch sees at most one template.
MaterialClassDlg::MaterialClassDlg(CWnd* parent, MachiningTemplateInterface* machining,
                                   SheetMetalTemplateInterface* sheetMetal, HINSTANCE, void*,
                                   const CString& operationName)
    : CDialog(kDialogId, parent),
      m_machining(machining),
      m_sheetMetal(machining ? nullptr : sheetMetal),
      m_operationName(operationName) {}

// Cuts at each comma and keeps pieces of one to nine digits after trimming. "3, x7,12," gives 3
// and 12: "x7" is no number and the piece after the last comma is empty. A sign also disqualifies
// a piece.
std::vector<int32_t> MaterialClassDlg::ParseClassIds(const CString& list) {
  std::vector<int32_t> ids;
  int start = 0;
  while (start <= list.GetLength()) {
    int end = list.Find(u',', start);
    if (end < 0) end = list.GetLength();
    CString piece = list.Mid(start, end - start);
    piece.Trim();
    // Nine digits end at 999999999, which fits an int32_t, so the conversion below cannot overflow
    // or throw.
    bool digits = !piece.IsEmpty() && piece.GetLength() <= 9;
    for (int i = 0; digits && i < piece.GetLength(); ++i) digits = piece[i] >= u'0' && piece[i] <= u'9';
    if (digits) ids.push_back(static_cast<int32_t>(std::stol(piece.ToUtf8())));
    // For the last piece, end is the list's length, so start becomes length + 1 and the loop ends.
    start = end + 1;
  }
  return ids;
}

std::map<int32_t, CString> MaterialClassDlg::ReadClasses() const {
  std::map<int32_t, CString> classes;
  auto ofMaterial = [](const mvmMaterialFullInfo& m) { return std::pair<int32_t, CString>(m.general_id, m.general_name); };
  if (m_machining) {
    // The order of the readers decides names: if blocks give id 3 one name and plates another, the
    // one from the blocks stays. Plastic and casting records hold the class one level deeper, in
    // their material member, and so need their own accessor.
    CollectClassesOf(m_machining->GetBlocks(0, 0), classes, ofMaterial);
    CollectClassesOf(m_machining->GetPlates(0, 0), classes, ofMaterial);
    CollectClassesOf(m_machining->GetCylinders(0, 0), classes, ofMaterial);
    auto ofMolded = [](const auto& m) { return std::pair<int32_t, CString>(m.material.general_id, m.material.general_name); };
    CollectClassesOf(m_machining->GetPlasticMaterials(0, 0), classes, ofMolded);
    CollectClassesOf(m_machining->GetCastingMaterials(0, 0), classes, ofMolded);
    CollectClassesOf(m_machining->GetAdditiveMfgMaterials(0, 0), classes, ofMaterial);
    CollectClassesOf(m_machining->GetBars(0, 0, CString(), CString(), CString(), CString(), 0), classes, ofMaterial);
  } else if (m_sheetMetal) {
    auto reader = m_sheetMetal->GetMaterialsFull(0);
    while (reader) {
      auto row = reader->GetNext();
      if (!row) break;
      // The id is looked up by name for each sheet metal row, through the same call ClassIdOf
      // uses, so an id found here matches the one Move finds later.
      classes.emplace(m_sheetMetal->GetMaterialClassId(row->general_name), row->general_name);
    }
  }
  return classes;
}

int32_t MaterialClassDlg::ClassIdOf(const CString& name) const {
  if (m_machining) return m_machining->GetMaterialClassId(name);
  if (m_sheetMetal) return m_sheetMetal->GetMaterialClassId(name);
  return 0;
}

BOOL MaterialClassDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  try {
    if (m_machining) m_machining->GetCustomOperationMaterialClass(m_operationName, m_storedList);
    else if (m_sheetMetal) m_sheetMetal->GetCustomOperationMaterialClass(m_operationName, m_storedList);
    // Set before the classes are read, so GetResult already returns the stored list if reading
    // them throws.
    m_result = m_storedList;
    const std::vector<int32_t> assigned = ParseClassIds(m_storedList);
    for (const auto& [id, name] : ReadClasses()) {
      const bool isAssigned = std::find(assigned.begin(), assigned.end(), id) != assigned.end();
      const UINT list = isAssigned ? kAssignedList : kAvailableList;
      const LRESULT index = ClassListMessage(m_hWnd, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
      // The id travels with the entry as item data, because BuildResult reads ids from there and
      // not from the shown names. The index comes from LB_ADDSTRING, since a sorting list may
      // place the entry anywhere.
      if (index >= 0) ClassListMessage(m_hWnd, list, LB_SETITEMDATA, static_cast<WPARAM>(index), id);
    }
  } catch (const TemplateErrorException&) {
    // The lists stay as far as they were filled; the stored list is kept whatever the user does.
  }
  return TRUE;
}

// Moves the one selected entry and does nothing without a selection. The id is fetched before
// either list changes, so a template error leaves both as they were.
void MaterialClassDlg::Move(UINT from, UINT to) {
  const LRESULT selected = ClassListMessage(m_hWnd, from, LB_GETCURSEL);
  if (selected < 0) return;
  const CString text = ClassListText(m_hWnd, from, static_cast<int>(selected));
  int32_t id = 0;
  try {
    id = ClassIdOf(text);
  } catch (const TemplateErrorException&) {
    return;  // nothing moves when the template cannot name the class
  }
  ClassListMessage(m_hWnd, to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  // The entry is found again by its exact text, searching from the top (-1), to attach the id that
  // BuildResult will read.
  const LRESULT added = ClassListMessage(m_hWnd, to, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.GetString()));
  if (added >= 0) ClassListMessage(m_hWnd, to, LB_SETITEMDATA, static_cast<WPARAM>(added), id);
  // The source entry goes last; its index is still valid because only the other list has changed
  // so far.
  ClassListMessage(m_hWnd, from, LB_DELETESTRING, static_cast<WPARAM>(selected));
  if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::EnableWindow(ok, TRUE);
}

BOOL MaterialClassDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kAssignButton) {
      Move(kAvailableList, kAssignedList);
      return TRUE;
    }
    if (LOWORD(wParam) == kRemoveButton) {
      Move(kAssignedList, kAvailableList);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Joins the item data of the assigned entries in list order: ids 3 and 7 give "3,7,", an empty
// list gives an empty text. ParseClassIds reads this form back.
CString MaterialClassDlg::BuildResult() const {
  CString result;
  const LRESULT count = ClassListMessage(m_hWnd, kAssignedList, LB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT id = ClassListMessage(m_hWnd, kAssignedList, LB_GETITEMDATA, static_cast<WPARAM>(i));
    result.AppendFormat(u"%d,", static_cast<int>(id));
  }
  return result;
}

void MaterialClassDlg::OnOK() {
  // The list box must be read while the dialog window still exists, so this comes before the base
  // ends the dialog.
  m_result = BuildResult();
  CDialog::OnOK();
}

// Cancel keeps the list the operation had: the moves are dropped (the result was once built from the
// assigned list on Cancel as well, and the callers kept it).
void MaterialClassDlg::OnCancel() {
  m_result = m_storedList;
  CDialog::OnCancel();
}

}  // namespace Weldment
