// The question asked before an operation is replaced.
#include "ConfirmDialog.h"

#include "PageTexts.h"
#include "mvuRegistry.h"

#include "base/Registry.h"
#include "ui/res/ModuleState.h"

namespace Weldment {

namespace {

// Asks a yes-or-no question and keeps the "do not ask" choice as a DWORD under the current user's
// registry key. IsSuppressed reads back what OnConfirm stored; Ask itself does not consult it.
const char16_t* const kConfirmSettingName = u"ShowConfirmDialog";
const char16_t* const kConfirmSettingKey = u"mvcMvAddinConfirmDialog";

}  // namespace

BEGIN_MESSAGE_MAP(ConfirmDialog, CDialog)
ON_BN_CLICKED(pagetext::kConfirmButton, &ConfirmDialog::OnConfirm)
ON_BN_CLICKED(pagetext::kDeclineButton, &ConfirmDialog::OnDecline)
END_MESSAGE_MAP()

ConfirmDialog::ConfirmDialog(const CString& registryRoot) : CDialog(kTemplateId), m_registryRoot(registryRoot) {}

bool ConfirmDialog::Ask(HINSTANCE resources) {
  // The resource handle is shared by the module, so the previous one is put back once the modal
  // loop ends.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(resources);
  const INT_PTR result = DoModal();
  AfxSetResourceHandle(previous);
  return result != IDCANCEL;
}

void ConfirmDialog::OnConfirm() {
  m_confirmed = 1;
  // Saved before EndDialog, while the check box can still be read. An unchecked box stores 0, so
  // the question keeps being asked.
  SaveShowSetting();
  EndDialog(IDOK);
}

void ConfirmDialog::OnDecline() { EndDialog(IDCANCEL); }

void ConfirmDialog::SaveShowSetting() {
  const DWORD checked = m_hWnd ? IsDlgButtonChecked(pagetext::kDoNotAskCheck) : 0;
  mvuWriteRegistryDword(kConfirmSettingName, checked, SettingKey());
}

bool ConfirmDialog::IsSuppressed() const {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingKey().GetString(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD data = 0;
  DWORD type = REG_NONE;
  DWORD size = sizeof(data);
  const LONG result =
      RegQueryValueExW(key, kConfirmSettingName, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(key);
  // Type and size are both tested because the registry could hold a value of another kind under
  // this name.
  return result == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(data) && data != 0;
}

// Nothing is inserted between the two parts, so the root must already end with its separator.
CString ConfirmDialog::SettingKey() const { return m_registryRoot + kConfirmSettingKey; }

}  // namespace Weldment
