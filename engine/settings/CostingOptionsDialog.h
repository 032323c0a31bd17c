// The second page of the "Costing Options" sheet: the costing options of one body, or of a document when
// the sheet is opened without an active body. Machining options (simple or full costing, recognition, how
// removed material is costed, finishing) and sheet-metal options (custom bend, hem and library-feature
// costs). On the sheet's OK it asks before a change that makes the bodies cost again, writes the options
// back and, when the user ticks the box, keeps them as the defaults for new work.
#pragma once

#include "CostingOptions.h"
#include "mvcBaseEdit.h"
#include "mvcPictureView.h"

#include "base/WinTypes.h"
#include "ui/ctl/CButton.h"
#include "ui/ctl/CComboBox.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class BodyInterface;
class ModelInterface;

class CostingOptionsDialog : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 220;
  static constexpr UINT kQuestionText = 3138;
  static constexpr UINT kNegativeText = 3673;
  static constexpr int kEdits[8] = {213, 214, 215, 218, 219, 232, 233, 238};
  static constexpr int kPictures[8] = {3147, 3149, 3148, 3153, 3154, 3156, 3157, 3159};
  static constexpr int kSaveAsDefaults = 220;
  static constexpr int kRestoreDefaults = 3;

  // `options`: the set the page shows and, on OK, writes (the body's own set when null). It must outlive
  // the page.
  CostingOptionsDialog(BodyInterface* body, CostingOptionsInterface* options, HINSTANCE resources);
  CostingOptionsDialog(ModelInterface* document, CostingOptionsInterface* options, HINSTANCE resources);

  BOOL OnApply() override;

  // The options the controls show, as Apply would take them; false (and `options` partly filled) when an
  // edit holds a negative number.
  bool ReadOptions(CostingOptions& options);
  void LoadOptions(const CostingOptionsInterface& options);
  // A difference that makes the bodies cost again.
  bool ForcesRecalculation(const CostingOptionsInterface& before, const CostingOptionsInterface& after) const;
  bool IsRecognitionLocked() const { return m_lock; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnRemovalMethod();
  void OnOffsetFinishing();
  void OnSimpleCosting();
  void OnFullCosting();
  void OnCustomCostCheck(UINT id);
  void OnCustomCostCaption(UINT id);
  void OnRestoreDefaults();
  void OnEditKillFocus(UINT id);

 private:
  void Enable(int id, bool on);
  bool Checked(int id) const;
  void Check(int id, bool on);
  void EnableMachiningGroup(bool on);
  void EnableSheetMetalGroup(bool on);
  void EnableForBodyType();
  void RefreshPictures();
  void SetNumber(int id, double value);
  double Number(int id) const;
  void LoadImages();

  BodyInterface* m_body = nullptr;
  ModelInterface* m_document = nullptr;
  CostingOptionsInterface* m_target = nullptr;
  HINSTANCE m_resources;
  bool m_lock = false;
  int m_refusedEdit = 0;  // the first edit ReadOptions refused
  mvcBaseEdit m_edits[8];
  mvcPictureView m_pictures[8];
  CComboBox m_operationList;
  CComboBox m_finishList;
  CButton m_offsetCheck;
  CButton m_saveAsDefaults;
  CButton m_bendCheck;
  CButton m_hemCheck;
  CButton m_libraryCheck;
  CButton m_invalidSlotCheck;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
