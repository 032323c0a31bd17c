// The question the edit-operation box asks before it replaces an operation, with a check box that stops
// the question for good. Only a confirmation stores the check box: a user who declines has said "no" to
// this change, not "yes" to every later one.
#pragma once

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class ConfirmDialog : public CDialog {
 public:
  static constexpr UINT kTemplateId = 3004;

  // registryRoot: the host settings root; the setting lives under it + "mvcMvAddinConfirmDialog".
  explicit ConfirmDialog(const CString& registryRoot);

  // Runs the dialog with the engine's resources; true unless it ended with cancel (decline, Escape, close).
  bool Ask(HINSTANCE resources);
  int GetConfirmed() const { return m_confirmed; }
  // True when a confirmation stored "do not ask again"; a value of another type than a 32-bit number, or
  // none, asks.
  bool IsSuppressed() const;

 protected:
  void OnConfirm();
  void OnDecline();

 private:
  void SaveShowSetting();
  CString SettingKey() const;

  CString m_registryRoot;
  int m_confirmed = 0;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
