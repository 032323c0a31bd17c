// The defaults page of the costing options sheet.
#include "CostingOptionsDefaultsDlg.h"

#include "CostingDefaults.h"
#include "CostingDefaultsPageSupport.h"
#include "EngineAccessors.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

#include "ui/draw/WinGdi.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CDialogTemplate.h"
#include "ui/res/Resources.h"
#include "ui/mfc/MessageMap.h"

namespace Weldment {

// Edits the project's costing defaults on five topic pages that live as child windows of one
// property page. OnInitDialog creates the pages, fetches the defaults from the project and lets
// LoadDefaults spread them over the pages. From then on the pages hold the edited state, and the
// defaults object stays untouched until OnApply moves everything back through CopyIntoDefaults. A
// value added to LoadDefaults therefore needs its counterpart in CopyIntoDefaults. Pages, tree
// texts, captions and template ids share one topic index from 0 to 4, so their arrays must stay in
// the same order.
BEGIN_MESSAGE_MAP(CostingOptionsDefaultsDlg, CPropertyPage)
ON_WM_SIZE()
ON_WM_CTLCOLOR()
ON_NOTIFY(TVN_SELCHANGED, CostingOptionsDefaultsDlg::kTree, &CostingOptionsDefaultsDlg::OnTopicChanged)
END_MESSAGE_MAP()

CostingOptionsDefaultsDlg::CostingOptionsDefaultsDlg(BodyInterface* body, HINSTANCE resources)
    : CPropertyPage(kTemplateId),
      m_resources(resources),
      m_body(body),
      m_methodPage(resources),
      m_templatePage(resources),
      m_materialPage(resources),
      m_stockPage(resources),
      m_quantityPage(resources) {
  // PSP_HASHELP makes the sheet's Help button available while this page is active.
  m_psp.dwFlags |= PSP_HASHELP;
}

// The cast picks the body constructor: a bare nullptr would fit both pointer overloads and be
// ambiguous.
CostingOptionsDefaultsDlg::CostingOptionsDefaultsDlg(ModelInterface* document, HINSTANCE resources)
    : CostingOptionsDefaultsDlg(static_cast<BodyInterface*>(nullptr), resources) {
  // Assigned in the body because a delegating constructor cannot initialise members itself.
  m_document = document;
}

// An index outside 0 to 4, such as the -1 that m_shownTopic starts with, gives null instead of
// reading past the array.
CPropertyPage* CostingOptionsDefaultsDlg::TopicPage(int topic) {
  CPropertyPage* pages[5] = {&m_methodPage, &m_templatePage, &m_materialPage, &m_stockPage, &m_quantityPage};
  return topic >= 0 && topic < 5 ? pages[topic] : nullptr;
}

void CostingOptionsDefaultsDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Attaches the members to the template's controls. The base OnInitDialog triggers this exchange,
  // so the tree and caption can be used only after that call.
  DDX_Control(pDX, kTree, m_tree);
  DDX_Control(pDX, kCaption, m_caption);
}

BOOL CostingOptionsDefaultsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  DefaultsPageColour(nullptr, CTLCOLOR_DLG, m_white);
  m_tree.EnableWindow(TRUE);
  m_tree.ShowWindow(SW_SHOW);
  // Items go in at the end under the root, in topic order, so the first root item is topic 0.
  for (UINT text : kTopicTexts) m_tree.InsertItem(mvuLoadString(m_resources, text).GetString(), TVI_ROOT, TVI_LAST);

  WeldmentPrj* project = GetWeldmentPrj();
  {
    // The topic pages' layouts and texts come from the engine's module, whatever module is current.
    const HINSTANCE engine = project && project->GetEngineResourceModule() ? project->GetEngineResourceModule()
                                                                            : m_resources;
    // Lives until the end of this block, so it covers both the creation of the topic pages and the
    // filling of their controls in LoadDefaults.
    mvuResourceScope scope(engine);
    const UINT ids[5] = {CostingDefaults_MethodDlg::kTemplateId, CostingDefaults_TemplateDlg::kTemplateId,
                         CostingDefaults_MaterialDlg::kTemplateId, CostingDefaults_StockDlg::kTemplateId,
                         CostingDefaults_QuantityDlg::kTemplateId};
    // The topic pages take this page's face, which the sheet chose for the user's language.
    LOGFONTW font{};
    // The window answers null when it uses the system font. hasFace is then false and each layout
    // keeps its own font.
    const HFONT own = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0));
    const bool hasFace = own && ::GetObjectW(own, sizeof(font), &font) > 0 && font.lfFaceName[0] != 0;
    for (int topic = 0; topic < 5; ++topic) {
      std::optional<mrv::res::DialogLayout> layout = mrv::res::GetDialogLayout(engine, MAKEINTRESOURCEW(ids[topic]));
      // Only the face is replaced. The point size passed back is the layout's own, so each page
      // keeps the size it was designed with.
      if (layout && hasFace) CDialogTemplate(&*layout).SetFont(font.lfFaceName, layout->font.pointSize);
      // A topic whose layout was not found gets no window. The code that shows, hides and moves
      // pages checks GetSafeHwnd for that reason.
      if (layout) TopicPage(topic)->CreateIndirect(*layout, this);
    }
    // Without a project this stays null: LoadDefaults then fills nothing, and OnApply succeeds
    // without storing anything.
    m_defaults = project ? project->GetCostingDefaults() : nullptr;
    // Must follow the creation loop, because it writes into the pages' controls as well as into
    // their members.
    LoadDefaults();
  }
  // The first topic is shown from the start rather than an empty page.
  m_tree.SelectItem(m_tree.GetRootItem());
  CRect client;
  GetClientRect(&client);
  // Size messages that came before the tree was attached were ignored by OnSize, so the first
  // layout is made by hand with the current client size.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

void CostingOptionsDefaultsDlg::LoadDefaults() {
  if (!m_defaults) return;
  CostingDefaultsInterface& d = *m_defaults;
  // Each choice is kept twice: in the page's member, which CopyIntoDefaults reads later, and as
  // the selection in the list the user sees.
  m_methodPage.m_generalMethod = d.GetGeneralMethod();
  m_methodPage.m_sheetMetalMethod = d.GetSheetMetalMethod();
  m_methodPage.m_structuralMemberMethod = d.GetStructuralMemberMethod();
  SelectDefaultsItem(m_methodPage.m_generalList, m_methodPage.m_generalMethod);
  SelectDefaultsItem(m_methodPage.m_sheetMetalList, m_methodPage.m_sheetMetalMethod);
  SelectDefaultsItem(m_methodPage.m_structuralMemberList, m_methodPage.m_structuralMemberMethod);

  m_templatePage.SelectTemplate(CostingDefaults_TemplateDlg::Machining, d.GetMachiningTemplate());
  m_templatePage.SelectTemplate(CostingDefaults_TemplateDlg::SheetMetal, d.GetSheetMetalTemplate());
  m_templatePage.SelectTemplate(CostingDefaults_TemplateDlg::MultiBody, d.GetMultiBodyTemplate());
  m_templatePage.SelectTemplate(CostingDefaults_TemplateDlg::Assembly, d.GetAssemblyTemplate());

  using M = CostingDefaults_MaterialDlg;
  // A material is passed as class, id and name together, under its kind. CopyIntoDefaults reads
  // the same three back for each kind.
  m_materialPage.ShowMaterial(M::Machining, d.GetMachiningMaterialClass(), d.GetMachiningMaterialId(),
                              d.GetMachiningMaterialName());
  m_materialPage.ShowMaterial(M::SheetMetal, d.GetSheetMetalMaterialClass(), d.GetSheetMetalMaterialId(),
                              d.GetSheetMetalMaterialName());
  m_materialPage.ShowMaterial(M::StructuralMember, d.GetStructuralMemberMaterialClass(),
                              d.GetStructuralMemberMaterialId(), d.GetStructuralMemberMaterialName());
  m_materialPage.ShowMaterial(M::Plastic, d.GetPlasticMaterialClass(), d.GetPlasticMaterialId(),
                              d.GetPlasticMaterialName());
  m_materialPage.ShowMaterial(M::Casting, d.GetCastingMaterialClass(), d.GetCastingMaterialId(),
                              d.GetCastingMaterialName());
  m_materialPage.ShowMaterial(M::Additive, d.GetAdditiveMaterialClass(), d.GetAdditiveMaterialId(),
                              d.GetAdditiveMaterialName());

  m_stockPage.m_machiningStock = d.GetMachiningStockBodyType();
  m_stockPage.m_sheetMetalBlankSizeType = d.GetSheetmetalBlankSizeType();
  m_stockPage.m_structuralMemberStock = d.GetStructuralMemberStockType();
  SelectDefaultsItem(m_stockPage.m_machiningList, m_stockPage.m_machiningStock);
  SelectDefaultsItem(m_stockPage.m_sheetMetalList, m_stockPage.m_sheetMetalBlankSizeType);
  SelectDefaultsItem(m_stockPage.m_structuralMemberList, m_stockPage.m_structuralMemberStock);

  CostingDefaults_QuantityDlg& q = m_quantityPage;
  q.m_totalForSingleBody = d.GetTotalNumberOfPartsForSingleBody();
  q.m_lotSizeForSingleBody = d.GetLotSizeForSingleBody();
  q.m_totalForMultibody = d.GetTotalNumberOfPartsForMultibody();
  q.m_lotSizeForMultibody = d.GetLotSizeForMultibody();
  q.m_totalOfAssemblies = d.GetTotalNumberOfAssemblies();
  q.m_lotSizeForAssembly = d.GetLotSizeForAssembly();
  // Position decides the target: values[3], the multibody lot size, goes into the control
  // kEdits[3]. Both arrays have to keep the same order.
  const int values[6] = {q.m_totalForSingleBody, q.m_lotSizeForSingleBody, q.m_totalForMultibody,
                         q.m_lotSizeForMultibody, q.m_totalOfAssemblies,  q.m_lotSizeForAssembly};
  for (int i = 0; i < 6; ++i) {
    CString text;
    text.Format(u"%d", values[i]);
    q.SetDlgItemText(CostingDefaults_QuantityDlg::kEdits[i], text);
  }
}

void CostingOptionsDefaultsDlg::OnTopicChanged(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  const CString text = m_tree.GetItemText(item);
  m_caption.ShowWindow(SW_SHOW);
  for (int topic = 0; topic < 5; ++topic) {
    // The topic is found by its text, not by its position, so the texts must differ by more than
    // case. They are loaded from the same module as when the tree was filled.
    if (text.CompareNoCase(mvuLoadString(m_resources, kTopicTexts[topic]).GetString()) != 0) continue;
    // The others are hidden before the chosen page appears, since all pages occupy the same
    // rectangle.
    for (int other = 0; other < 5; ++other)
      if (other != topic && TopicPage(other)->GetSafeHwnd()) TopicPage(other)->ShowWindow(SW_HIDE);
    if (TopicPage(topic)->GetSafeHwnd()) TopicPage(topic)->ShowWindow(SW_SHOW);
    m_caption.SetWindowText(mvuLoadString(m_resources, kCaptionTexts[topic]));
    // Set only after a match. An unknown text leaves the former page and topic in place.
    m_shownTopic = topic;
    return;
  }
}

void CostingOptionsDefaultsDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // Windows can send WM_SIZE while the page is being created, before the tree is attached.
  if (!GetSafeHwnd() || !m_tree.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int gap = DefaultsPixels(5);
  // If DefaultsPixels returned its argument unchanged, a 600 by 400 client would give a tree at
  // (5, 5) of 140 by 390. The topic pages would sit at (152, 10) with 448 by 372, and an 18 high
  // caption at (162, 382), directly below them.
  m_tree.MoveWindow(client.left + gap, client.top + gap, DefaultsPixels(140),
                    std::max(0, client.Height() - 2 * gap));
  const int pageX = client.left + DefaultsPixels(152);
  const int pageY = client.top + DefaultsPixels(10);
  CRect captionRect;
  m_caption.GetWindowRect(&captionRect);
  // Only the height of the screen rectangle is used, so no conversion to client coordinates is
  // needed. A taller caption keeps its height.
  const int captionHeight = std::max<int>(captionRect.Height(), DefaultsPixels(18));
  for (int topic = 0; topic < 5; ++topic)
    if (CPropertyPage* page = TopicPage(topic); page && page->GetSafeHwnd())
      page->MoveWindow(pageX, pageY, std::max(0, client.right - pageX),
                       std::max(0, client.bottom - pageY - captionHeight));
  const int captionX = client.left + DefaultsPixels(162);
  m_caption.MoveWindow(captionX, client.bottom - captionHeight, std::max(0, client.right - captionX), captionHeight);
}

HBRUSH CostingOptionsDefaultsDlg::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  return DefaultsPageColour(pDC, nCtlColor, m_white);
}

// Takes the values from the pages' members and getters, not from the controls. OnApply therefore
// runs TakeAll on the quantities first.
void CostingOptionsDefaultsDlg::CopyIntoDefaults(CostingDefaultsInterface& d) {
  d.SetGeneralMethod(m_methodPage.m_generalMethod);
  d.SetSheetMetalMethod(m_methodPage.m_sheetMetalMethod);
  d.SetStructuralMemberMethod(m_methodPage.m_structuralMemberMethod);
  d.SetMachiningTemplate(m_templatePage.m_machiningTemplate);
  d.SetSheetMetalTemplate(m_templatePage.GetSheetMetalTemplate());
  d.SetMultiBodyTemplate(m_templatePage.m_multiBodyTemplate);
  d.SetAssemblyTemplate(m_templatePage.m_assemblyTemplate);
  using M = CostingDefaults_MaterialDlg;
  const M& m = m_materialPage;
  d.SetMachiningMaterialClass(m.GetMaterialClass(M::Machining));
  d.SetMachiningMaterialId(m.GetMaterialId(M::Machining));
  d.SetMachiningMaterialName(m.GetMaterialName(M::Machining));
  d.SetSheetMetalMaterialClass(m.GetMaterialClass(M::SheetMetal));
  d.SetSheetMetalMaterialId(m.GetMaterialId(M::SheetMetal));
  d.SetSheetMetalMaterialName(m.GetMaterialName(M::SheetMetal));
  d.SetStructuralMemberMaterialClass(m.GetMaterialClass(M::StructuralMember));
  d.SetStructuralMemberMaterialId(m.GetMaterialId(M::StructuralMember));
  d.SetStructuralMemberMaterialName(m.GetMaterialName(M::StructuralMember));
  d.SetPlasticMaterialClass(m.GetMaterialClass(M::Plastic));
  d.SetPlasticMaterialId(m.GetMaterialId(M::Plastic));
  d.SetPlasticMaterialName(m.GetMaterialName(M::Plastic));
  d.SetCastingMaterialClass(m.GetMaterialClass(M::Casting));
  d.SetCastingMaterialId(m.GetMaterialId(M::Casting));
  d.SetCastingMaterialName(m.GetMaterialName(M::Casting));
  d.SetAdditiveMaterialClass(m.GetMaterialClass(M::Additive));
  d.SetAdditiveMaterialId(m.GetMaterialId(M::Additive));
  d.SetAdditiveMaterialName(m.GetMaterialName(M::Additive));
  d.SetMachiningStockBodyType(m_stockPage.m_machiningStock);
  d.SetSheetmetalBlankSizeType(m_stockPage.m_sheetMetalBlankSizeType);
  d.SetStructuralMemberStockType(m_stockPage.m_structuralMemberStock);
  d.SetTotalNumberOfPartsForSingleBody(m_quantityPage.m_totalForSingleBody);
  d.SetLotSizeForSingleBody(m_quantityPage.m_lotSizeForSingleBody);
  d.SetTotalNumberOfPartsForMultibody(m_quantityPage.m_totalForMultibody);
  d.SetLotSizeForMultibody(m_quantityPage.m_lotSizeForMultibody);
  d.SetTotalNumberOfAssemblies(m_quantityPage.m_totalOfAssemblies);
  d.SetLotSizeForAssembly(m_quantityPage.m_lotSizeForAssembly);
}

BOOL CostingOptionsDefaultsDlg::OnApply() {
  // OK pressed with the caret in a quantity: the first press only lets the edit take its text.
  HWND focus = ::GetFocus();
  // This happens when OK is triggered by the Enter key, since a mouse click moves the focus to the
  // button first. Returning FALSE keeps the sheet open, and the next press finds the focus on OK
  // and goes on.
  if (focus && m_quantityPage.GetSafeHwnd() && ::GetParent(focus) == m_quantityPage.GetSafeHwnd() &&
      CostingDefaults_QuantityDlg::IsQuantityEdit(::GetDlgCtrlID(focus))) {
    if (CWnd* sheet = GetParent())
      if (CWnd* ok = sheet->GetDlgItem(IDOK)) ok->SetFocus();
    return FALSE;
  }
  // Every quantity must be a whole number of at least 1 before anything is stored.
  if (m_quantityPage.GetSafeHwnd() && !m_quantityPage.TakeAll()) return FALSE;
  CPropertyPage::OnOK();
  if (!m_defaults) return TRUE;
  // The setters work on the project's own defaults object, so the new values count in memory even
  // before they are saved.
  CopyIntoDefaults(*m_defaults);
  // Saving needs the concrete class. For another implementation of the interface the values are
  // set but not written from here.
  if (WeldmentPrj* project = GetWeldmentPrj())
    if (auto* defaults = dynamic_cast<CostingDefaults*>(m_defaults)) project->SaveAllCostingDefaults(defaults);
  return TRUE;
}

}  // namespace Weldment
