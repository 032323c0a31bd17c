// The entry dialog a rule page opens when a value link of the rule sentence is clicked. Its mode is the
// link's kind and decides which controls it shows (one number, a range, a material, a choice), how it
// checks the entry and what it hands the page on OK: the page's StoreInputValues, then SaveCurrentRule.
// Numbers are shown with the unit system's separator and always handed on with ".".
#pragma once

#include <cstdint>
#include <vector>

#include "base/CString.h"
#include "mteFilterCombobox.h"
#include "mvcBaseEdit.h"
#include "ui/ctl/CStatic.h"
#include "ui/mfc/CDialog.h"

namespace Weldment {

class mteRuleCatalogue;

class mteRuleInputDlg : public CDialog {
  DECLARE_DYNAMIC(mteRuleInputDlg)

 public:
  static constexpr UINT kDialogId = 4463;
  static constexpr UINT kFirstEdit = 4457;
  static constexpr UINT kSecondEdit = 4188;
  static constexpr UINT kFirstLabel = 4460;
  static constexpr UINT kSecondLabel = 4190;
  static constexpr UINT kFirstCombo = 4458;
  static constexpr UINT kSecondCombo = 4459;
  static constexpr UINT kFirstUnit = 4496;
  static constexpr UINT kSecondUnit = 4189;
  // Sent by an edit that refused a typed character.
  static constexpr UINT kCharRefusedMessage = WM_USER + 104;
  static constexpr UINT kRefusedCharText = 4162;

  mteRuleInputDlg(CWnd* pOwnerPage, HINSTANCE hResources, HINSTANCE hSecondModule);
  ~mteRuleInputDlg() override;

  void SetMode(int32_t linkKind) { m_mode = linkKind; }
  int32_t GetMode() const { return m_mode; }
  void SetValueText(const CString& text) { m_value = text; }
  void SetSecondText(const CString& text) { m_secondText = text; }
  void SetSecondValueText(const CString& text) { m_secondValue = text; }
  CString GetValueText() const { return m_value; }
  CString GetSecondText() const { return m_secondText; }
  CString GetSecondValueText() const { return m_secondValue; }

  void SetCustomOperationChoices(const std::vector<CString>& choices);
  void SetBendOperationChoices(const std::vector<CString>& choices);
  void SetOperationChoices(const std::vector<CString>& choices);

  // The text read as a number and written back with two decimals in the unit system's separator; a text
  // that is no number gives zero.
  static CString FormatNumberTwoDecimals(const CString& text);
  // Whether an edit's whole text (pasted, not typed) is a number the field takes: either separator, a
  // minus only where negatives are allowed, at most 100 where it is a percentage ("%" ignored). An
  // empty text reads as zero.
  static bool IsAcceptedNumberText(const CString& text, bool allowNegative, bool percent);
  // Shown on an edit whose pasted text is refused.
  static constexpr UINT kRefusedNumberText = 4591;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;

  void OnFirstEditLeft();
  void OnSecondEditLeft();
  void OnFirstComboChanged();
  LRESULT OnCharRefused(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  enum class Group { None, Number, Range, Material, Choice };
  static Group iGroupOfMode(int32_t mode);
  static bool iIsRangeMode(int32_t mode);

  void iShowGroup(Group group);
  void iSetUpNumberEdits();
  void iFillChoices();
  void iFillMaterialClasses();
  void iFillMaterials(const CString& className);
  void iLayOut();
  void iCheckRange(bool fromFirst);
  void iEnableOk(bool enable);
  // Puts back the last accepted text of an edit holding a refused one and says why; false then.
  bool iAcceptEditText(mvcBaseEdit& edit, CString& lastAccepted);
  void iShowEdit(mvcBaseEdit& edit, CString& lastAccepted, const CString& text);
  CString iText(UINT id) const;
  CString iSelectedText(CComboBox& combo) const;
  // The page the dialog stores into; null when the owner is no rule page.
  mteRuleCatalogue* iOwnerPage() const;
  // The number as the page stores it ("." whatever the separator shown).
  static CString iStoredNumber(const CString& shown);

  int32_t m_mode = 0;
  HINSTANCE m_hResources;
  std::vector<CString> m_choices;
  std::vector<CString> m_operationChoices;
  mvcBaseEdit m_firstEdit;
  mvcBaseEdit m_secondEdit;
  CStatic m_firstLabel;
  CStatic m_secondLabel;
  mteFilterCombobox m_firstCombo;
  mteFilterCombobox m_secondCombo;
  CString m_value;
  CString m_secondText;
  CString m_secondValue;
  CStatic m_firstUnit;
  CStatic m_secondUnit;
  // What the edits showed last with an accepted number.
  CString m_firstAccepted;
  CString m_secondAccepted;
  // The texts the choice combo lists for the fixed-choice modes, by item.
  std::vector<UINT> m_choiceIds;
};

}  // namespace Weldment
