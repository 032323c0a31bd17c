// The first page of the "Costing Options" sheet: the project's costing defaults (methods, templates,
// materials, stock kinds, quantities), one topic at a time, picked in a tree. The five topic pages are
// child windows of this page. Nothing is stored before the sheet's OK; then every value is copied into
// the defaults and all their groups are written once.
#pragma once

#include "CostingDefaults_MaterialDlg.h"
#include "CostingDefaults_MethodDlg.h"
#include "CostingDefaults_QuantityDlg.h"
#include "CostingDefaults_StockDlg.h"
#include "CostingDefaults_TemplateDlg.h"

#include "base/WinTypes.h"
#include "ui/ctl/CStatic.h"
#include "ui/ctl/CTreeCtrl.h"
#include "ui/draw/CBrush.h"
#include "ui/mfc/CPropertyPage.h"

namespace Weldment {

class BodyInterface;
class CostingDefaultsInterface;
class ModelInterface;

class CostingOptionsDefaultsDlg : public CPropertyPage {
 public:
  static constexpr UINT kTemplateId = 3132;
  static constexpr int kTree = 3141;
  static constexpr int kCaption = 3210;
  static constexpr UINT kTopicTexts[5] = {3404, 3405, 3406, 3407, 3408};
  // The method topic's caption has its own number: the one it would share is the assembly's template-copy
  // report.
  static constexpr UINT kCaptionTexts[5] = {3671, 3549, 3550, 3551, 3552};

  CostingOptionsDefaultsDlg(BodyInterface* body, HINSTANCE resources);
  CostingOptionsDefaultsDlg(ModelInterface* document, HINSTANCE resources);

  BOOL OnApply() override;

  CostingDefaults_MethodDlg& MethodPage() { return m_methodPage; }
  CostingDefaults_TemplateDlg& TemplatePage() { return m_templatePage; }
  CostingDefaults_MaterialDlg& MaterialPage() { return m_materialPage; }
  CostingDefaults_StockDlg& StockPage() { return m_stockPage; }
  CostingDefaults_QuantityDlg& QuantityPage() { return m_quantityPage; }
  // The topic page shown (0 methods .. 4 quantities), -1 before a topic is picked.
  int GetShownTopic() const { return m_shownTopic; }
  CTreeCtrl& Tree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  void OnTopicChanged(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  CPropertyPage* TopicPage(int topic);
  void LoadDefaults();
  void CopyIntoDefaults(CostingDefaultsInterface& defaults);

  HINSTANCE m_resources;
  BodyInterface* m_body = nullptr;
  ModelInterface* m_document = nullptr;
  CostingDefaultsInterface* m_defaults = nullptr;
  CBrush m_white;
  CTreeCtrl m_tree;
  CStatic m_caption;
  int m_shownTopic = -1;
  CostingDefaults_MethodDlg m_methodPage;
  CostingDefaults_TemplateDlg m_templatePage;
  CostingDefaults_MaterialDlg m_materialPage;
  CostingDefaults_StockDlg m_stockPage;
  CostingDefaults_QuantityDlg m_quantityPage;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment
