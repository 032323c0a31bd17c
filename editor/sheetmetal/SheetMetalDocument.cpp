// The sheet-metal template document.
#include "SheetMetalDocument.h"

#include <filesystem>

#include "MaterialTab.h"
#include "PunchTab.h"
#include "SheetMetalCustomOpsTab.h"
#include "SheetMetalGeneralTab.h"
#include "SheetMetalRulesTab.h"
#include "TemplateErrorException.h"
#include "BendTab.h"
#include "CutTab.h"
#include "ThicknessTab.h"
#include "TemplateManagerInterface.h"
#include "CostingAppBridgeInterface.h"
#include "controls/mteEditorServices.h"
#include "pages/mtePageTexts.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "base/Path.h"
#include "mvuTextHelpers.h"
#include "shell/TabControl.h"
#include "shell/mteAccessCode.h"
#include "shell/mteTemplateEditor.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::SheetMetal {

namespace {

// What a page of the document is made from: its name text, and how it is constructed.
struct SheetMetalPageCreator {
  // Serves twice in CreatePages: as the string id of the page title and as the switch value that
  // decides which pages the document keeps a typed pointer to.
  UINT nameId;
  std::function<mteTabBase*(CWnd*, const CString&, SheetMetalTemplateInterface*, HINSTANCE, HINSTANCE)> create;
};

template <class Page>
auto MakePage() {
  // Each page class must offer this five-argument constructor. The page comes back as a raw
  // pointer from new, and CreatePages hands it straight to AddPage.
  return [](CWnd* parent, const CString& name, SheetMetalTemplateInterface* t, HINSTANCE language,
            HINSTANCE library) -> mteTabBase* { return new Page(parent, name, t, language, library); };
}

// The eight pages in their fixed order.
const std::vector<SheetMetalPageCreator>& SheetMetalPageCreators() {
  // Built once, on the first call. The order here is the order in which CreatePages adds the
  // pages.
  static const std::vector<SheetMetalPageCreator> creators = {
      {SheetMetalDocument::kGeneralName, MakePage<SheetMetalGeneralTab>()},
      {SheetMetalDocument::kMaterialName, MakePage<MaterialTab>()},
      {SheetMetalDocument::kThicknessName, MakePage<ThicknessTab>()},
      {SheetMetalDocument::kCutName, MakePage<CutTab>()},
      {SheetMetalDocument::kBendName, MakePage<BendTab>()},
      {SheetMetalDocument::kPunchName, MakePage<PunchTab>()},
      {SheetMetalDocument::kCustomOperationsName, MakePage<SheetMetalCustomOpsTab>()},
      {SheetMetalDocument::kRulesName, MakePage<RulesTab>()},
  };
  return creators;
}

// The classes a sheet-metal template never prices, as the library names them when its table lacks them.
const char16_t* const kExcludedClassFallbacks[] = {u"Plastics", u"Other Non-metals", u"Generic Glass Fibers",
                                                   u"Carbon Fibers", u"Silicons", u"Rubber", u"Woods"};

// Null when there is no bridge, so callers have to test the result before using it.
std::shared_ptr<TemplateManagerInterface> SheetMetalTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

// Ownership moves only after the cast has succeeded. On a null or differently typed template the
// unique_ptr still owns the object and deletes it on return, and the caller gets null.
std::shared_ptr<SheetMetalTemplateInterface> AsSheetMetal(std::unique_ptr<TemplateInterface> opened) {
  auto* sheetMetal = dynamic_cast<SheetMetalTemplateInterface*>(opened.get());
  if (!sheetMetal) return nullptr;
  opened.release();
  return std::shared_ptr<SheetMetalTemplateInterface>(sheetMetal);
}

// Last write time of an existing file; nothing for a missing one.
std::optional<std::filesystem::file_time_type> WriteTimeOf(const CString& path) {
  // The error_code overloads report a failed query through this variable and do not throw, so a
  // file whose status or time cannot be read counts as missing.
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  auto time = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return time;
}

}  // namespace

void ShowTemplateError(CWnd* parent, HINSTANCE, SheetMetalTemplateInterface* pTemplate, const CString& where,
                       const TemplateErrorException& error) {
  CString file;
  try {
    // Asking for the path can throw as well. The original error matters more, so the message then
    // simply goes without a file name.
    if (pTemplate) file = mvuGetFileTitle(pTemplate->GetTemplatePath(), false, false, false);
  } catch (const TemplateErrorException&) {
  }
  // Builds "file: where: message" and leaves out empty parts. With file "steel" and no place
  // given, the text is "steel: " followed by the message.
  CString text = file.IsEmpty() ? CString() : file + u": ";
  if (!where.IsEmpty()) text += where + u": ";
  text += CString::FromUtf8(error.what());
  mvcShowInformation(GetBridgeResourceHandle(), text, parent, CString());
}

SheetMetalDocument::SheetMetalDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent)
    : mteCostingDocument(languageModule, libraryModule, pParent) {}

SheetMetalDocument::~SheetMetalDocument() {
  // The handlers bound to the pages name this document, so they are removed while the pages are
  // still there to be unbound.
  UnbindPageEvents();
  // The pages go with the window before the template they point at is released.
  DestroyDocumentWindow();
  m_onSavedAs = nullptr;
  m_onSaved = nullptr;
  SetTemplateInfoOnTabs(mvcTemplateInfo());
  // The pages hold plain pointers to the template, so these are cleared before m_template is
  // released. The rules page is cleared directly because SetRulesTabTemplate ignores null.
  for (mteTabBase* page : m_pages) {
    if (auto* costing = dynamic_cast<mteCostingTab*>(page)) costing->SetTemplate(nullptr);
    if (auto* rules = dynamic_cast<RulesTab*>(page)) rules->SetTemplate(nullptr);
  }
  m_template.reset();
}

int SheetMetalDocument::GetAccessLevel() { return GetAccessCode(m_template.get()); }

std::vector<CString> SheetMetalDocument::GetExcludedMaterialClasses(HINSTANCE libraryModule) {
  std::vector<CString> names;
  // The id minus 124 indexes the fallback list: 124 gives entry 0, "Plastics", and 130 gives entry
  // 6, "Woods". The range and the list must keep the same length.
  for (UINT id = 124; id <= 130; ++id) {
    CString text = libraryModule ? mvuLoadString(libraryModule, id) : CString();
    names.push_back(text.IsEmpty() ? CString(kExcludedClassFallbacks[id - 124]) : text);
  }
  return names;
}

void SheetMetalDocument::CreatePages() {
  // A second call does nothing, so the pages are neither doubled nor is the excluded entry
  // registered again.
  if (!m_pages.empty()) return;
  // The hidden classes are registered before the first page is constructed. Without a material
  // manager this step is skipped and the pages are still made.
  if (std::shared_ptr<MaterialManagerInterface> materials = GetMaterialManager()) {
    MaterialEntry excluded;
    excluded.names = GetExcludedMaterialClasses(m_libraryModule);
    excluded.visible = false;
    materials->AddMaterialEntry(excluded);
  }
  for (const SheetMetalPageCreator& creator : SheetMetalPageCreators()) {
    // m_template may still be null here; SetTemplateOnTabs gives the pages their template once one
    // is created or opened.
    mteTabBase* page =
        creator.create(this, mvuLoadString(m_languageModule, creator.nameId), m_template.get(), m_languageModule,
                       m_libraryModule);
    AddPage(page);
    // These four pages are kept by pointer because events, record flags and availability need them
    // directly. The others are reached through m_pages or by title.
    switch (creator.nameId) {
      case kGeneralName: m_generalTab = dynamic_cast<SheetMetalGeneralTab*>(page); break;
      case kMaterialName: m_materialTab = dynamic_cast<MaterialTab*>(page); break;
      case kThicknessName: m_thicknessTab = dynamic_cast<mteCostingTab*>(page); break;
      case kCutName: m_cutTab = dynamic_cast<mteCostingTab*>(page); break;
      default: break;
    }
  }
  BindPageEvents();
}

void SheetMetalDocument::BindPageEvents() {
  // The flag keeps a second call from adding the handlers again, which would run each of them
  // twice per event.
  if (m_eventsBound) return;
  if (m_generalTab) m_generalTab->m_settingsChanged += std::make_pair(this, &SheetMetalDocument::OnSettingsChanged);
  if (m_materialTab) m_materialTab->MaterialsChanged += std::make_pair(this, &SheetMetalDocument::UpdateModifiedState);
  if (auto* thicknesses = dynamic_cast<ThicknessTab*>(m_thicknessTab))
    thicknesses->ThicknessesChanged += std::make_pair(this, &SheetMetalDocument::UpdateModifiedState);
  if (auto* cuts = dynamic_cast<CutTab*>(m_cutTab))
    cuts->CutOperationsChanged += std::make_pair(this, &SheetMetalDocument::UpdateModifiedState);
  m_eventsBound = true;
}

void SheetMetalDocument::UnbindPageEvents() {
  // Called from both WM_DESTROY and the destructor; whichever comes second returns here. Every +=
  // in BindPageEvents needs its matching -= below, with the same object and member function.
  if (!m_eventsBound) return;
  if (m_generalTab) m_generalTab->m_settingsChanged -= std::make_pair(this, &SheetMetalDocument::OnSettingsChanged);
  if (m_materialTab) m_materialTab->MaterialsChanged -= std::make_pair(this, &SheetMetalDocument::UpdateModifiedState);
  if (auto* thicknesses = dynamic_cast<ThicknessTab*>(m_thicknessTab))
    thicknesses->ThicknessesChanged -= std::make_pair(this, &SheetMetalDocument::UpdateModifiedState);
  if (auto* cuts = dynamic_cast<CutTab*>(m_cutTab))
    cuts->CutOperationsChanged -= std::make_pair(this, &SheetMetalDocument::UpdateModifiedState);
  m_eventsBound = false;
}

LRESULT SheetMetalDocument::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers go first, before the base class acts on the message.
  if (message == WM_DESTROY) UnbindPageEvents();
  return mteCostingDocument::WindowProc(message, wParam, lParam);
}

void SheetMetalDocument::FillCommandTree() {
  AddSeparatedItems(kGeneralName, {kMaterialName, kThicknessName});
  HTREEITEM group = AddExpandableGroup(kOperationsGroup, {kCutName, kBendName, kPunchName, kCustomOperationsName});
  AddCommandItem(kRulesName);
  // 23 is the height before scaling; mvcScaleX adapts it to the display's DPI.
  m_commandTree.SetItemHeight(static_cast<SHORT>(mvcScaleX(23)));
  if (group) m_commandTree.Expand(group, TVE_EXPAND);
  // The entry is found by its text, so the string must come from the same language module that
  // named the items.
  m_commandTree.SelectByText(mvuLoadString(m_languageModule, kGeneralName));
}

mteTabBase* SheetMetalDocument::FindTabByName(const CString& name) const {
  // Titles are strings from the language module, so a caller has to load the name from that module
  // too. The first page whose title matches without regard to case wins.
  for (mteTabBase* page : m_pages)
    if (page && page->GetTitle().CompareNoCase(name) == 0) return page;
  return nullptr;
}

void SheetMetalDocument::SetTemplateOnTabs() {
  for (mteTabBase* page : m_pages)
    if (auto* costing = dynamic_cast<mteCostingTab*>(page)) costing->SetTemplate(m_template.get());
  SetRulesTabTemplate(m_template.get());
}

void SheetMetalDocument::SetTemplateInfoOnTabs(const mvcTemplateInfo& info) {
  for (mteTabBase* page : m_pages)
    if (auto* costing = dynamic_cast<mteCostingTab*>(page)) costing->ApplyGeneralSettings(info);
}

void SheetMetalDocument::SetRulesTabTemplate(SheetMetalTemplateInterface* pTemplate) {
  // Null leaves the rules page with the template it has.
  if (!pTemplate) return;
  if (auto* rules = dynamic_cast<RulesTab*>(FindTabByName(mvuLoadString(m_languageModule, kRulesName))))
    rules->SetTemplate(pTemplate);
}

void SheetMetalDocument::ShowMessage(const CString& text) {
  // Before the document has a window the message is shown without a parent.
  mvcShowInformation(GetBridgeResourceHandle(), text, m_hWnd ? this : nullptr, CString());
}

// An opened template's material and thickness flags are what its pages find when they fill: taken as set,
// the operations' entries were offered and then greyed (and the unit system unlocked) as soon as the
// thickness page of a template without thicknesses was looked at.
bool SheetMetalDocument::HasMaterialRows(SheetMetalTemplateInterface& opened) {
  for (const auto& [classId, name] : mtePageTexts::ReadIdNames(opened.GetMaterialClasses()))
    if (!mtePageTexts::ReadIdNames(opened.GetMaterialsOfClass(classId)).empty()) return true;
  return false;
}

void SheetMetalDocument::SetDataFlags(int materials, int thicknesses, int cuts) {
  if (m_materialTab) m_materialTab->SetHasRecords(materials);
  if (m_thicknessTab) m_thicknessTab->SetHasRecords(thicknesses);
  // A negative value leaves the cut page's flag unchanged, while the other two flags are stored as
  // given.
  if (m_cutTab && cuts >= 0) m_cutTab->SetHasRecords(cuts);
}

void SheetMetalDocument::ApplyTemplateSettings() {
  if (!m_template) return;
  mvcTemplateInfo info;
  m_template->GetTemplateInfo(info);
  // Units other than 0 and 1 are passed as -1, and a delimiter other than 0 and 1 as an empty
  // string. Units 1 with delimiter 1, for example, sets system 1 with a comma.
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem())
    units->SetUnitSystem(info.units == 0 ? 0 : info.units == 1 ? 1 : -1,
                         info.delimiter == 1 ? u"," : info.delimiter == 0 ? u"." : u"", info.currency_code);
  SetTemplateInfoOnTabs(info);
}

void SheetMetalDocument::OnSettingsChanged() {
  try {
    ApplyTemplateSettings();
  } catch (const TemplateErrorException& error) {
    ShowTemplateError(this, m_languageModule, m_template.get(), CString(), error);
    // When the settings cannot be read, the pages are not refilled and keep showing their present
    // numbers.
    return;
  }
  // Every shown page other than the one that wrote shows its numbers in the new format at once; hidden
  // pages refill when they are shown.
  for (mteTabBase* page : m_pages)
    if (page && page != m_generalTab && page->m_hWnd && page->IsWindowVisible()) page->FillGrids();
}

void SheetMetalDocument::NewTemplate() {
  if (std::shared_ptr<TemplateManagerInterface> manager = SheetMetalTemplateManager()) {
    std::shared_ptr<SheetMetalTemplateInterface> made = AsSheetMetal(manager->CreateTemplate(0));
    if (made) {
      SetTemplateInfoOnTabs(mvcTemplateInfo());
      // This may release the previous template while the pages still point at it, so
      // SetTemplateOnTabs has to run before a page uses its pointer again.
      m_template = std::move(made);
    }
  }
  if (m_tabs) m_tabs->SetMainKind(1);
  m_templateOrigin = 1;
  SetTemplateOnTabs();
  // The new template has no materials or thicknesses, so the pages that depend on them become
  // unavailable below. If one of those is showing, the tree moves to the general page.
  if (m_currentPage != m_generalTab && m_currentPage != m_materialTab && m_currentPage != m_thicknessTab &&
      m_commandTree.m_hWnd)
    m_commandTree.SelectByText(mvuLoadString(m_languageModule, kGeneralName));
  ApplyTemplateSettings();
  if (m_currentPage) m_currentPage->OnTemplateCreated();
  // The flags must be set before UpdatePageAvailability, which reads them to decide which pages
  // and settings are enabled.
  SetDataFlags(0, 0, 0);
  if (m_tabs) m_tabs->LayoutChanged();
  UpdatePageAvailability();
}

bool SheetMetalDocument::OpenTemplate(const CString& path) {
  std::shared_ptr<TemplateManagerInterface> manager = SheetMetalTemplateManager();
  if (!manager) return false;
  // Shared by the two ways a later version shows itself: the store refusing to open the file, and
  // the version number in an opened one. It returns false so that callers can return its result
  // directly.
  auto newerVersion = [&] {
    CString located;
    located.Format(mvuLoadString(m_languageModule, 32895), path.GetString());
    ShowMessage(mvuLoadString(m_languageModule, 32896) + u" " + located);
    return false;
  };
  std::shared_ptr<SheetMetalTemplateInterface> opened;
  try {
    opened = AsSheetMetal(manager->OpenTemplateIfExists(0, path));
  } catch (const TemplateErrorException& error) {
    // The store itself refuses to edit a file of a later version; any other error goes to the editor.
    if (std::string(error.what()).find("newer version") != std::string::npos) return newerVersion();
    throw;
  }
  if (!opened) return false;
  // Every refusal is decided before the template is installed: a refused file stays out of the document
  // and its pages, and its lock ends here.
  if (!opened->IsValidDocType()) {
    // Released before the message is shown. The local pointer would otherwise hold the file until
    // the user had closed the box.
    opened.reset();
    ShowMessage(mvuLoadString(m_languageModule, 32916));
    return false;
  }
  mvcTemplateInfo info;
  opened->GetTemplateInfo(info);
  // A file of exactly kLatestVersion is accepted; one version higher is refused.
  if (info.version > kLatestVersion) {
    opened.reset();
    return newerVersion();
  }
  if (info.protected_copy || opened->IsProtectedCopy()) {
    opened.reset();
    ShowMessage(mvuLoadString(m_languageModule, 32927));
    return false;
  }
  // The pages fall back to default settings before the template is exchanged. The real ones follow
  // from ApplyTemplateSettings, after the pages have the new pointer.
  SetTemplateInfoOnTabs(mvcTemplateInfo());
  m_template = std::move(opened);
  if (m_tabs) m_tabs->SetMainKind(1);
  m_templateOrigin = 2;
  SetTemplateOnTabs();
  ApplyTemplateSettings();
  if (m_currentPage) m_currentPage->OnTemplateOpened();
  // The flags come from the template's content and not from the pages. A template with materials,
  // 3 thicknesses and no cuts gives 1, 1, 0: the operation pages open, the units are locked and
  // the input method stays free.
  SetDataFlags(HasMaterialRows(*m_template) ? 1 : 0, m_template->GetThicknessCount() > 0 ? 1 : 0,
               m_template->GetCutOperationCount() > 0 ? 1 : 0);
  if (m_tabs) m_tabs->LayoutChanged();
  UpdatePageAvailability();
  return true;
}

bool SheetMetalDocument::CanSaveTo(const CString& path) {
  // With nothing at the path there is nothing to overwrite, so no further check is made.
  if (!mvuFileExists(path) && !mvuDirectoryExists(path)) return true;
  if (m_template) {
    try {
      // Saving over the template's own file is a save in place of an editable template.
      if (mrv::path::IsSamePath(path, m_template->GetTemplatePath())) return m_template->GetAccessState() == 2;
    } catch (const TemplateErrorException&) {
      // If the template cannot name its own file, saving in place cannot be told from overwriting
      // another file, so the save is refused.
      return false;
    }
  }
  std::shared_ptr<TemplateManagerInterface> manager = SheetMetalTemplateManager();
  if (!manager) return false;
  try {
    // Another file may be replaced only if it opens as a sheet-metal template with access state 2.
    // The opened target is local and released on return, before SaveTemplate writes.
    std::shared_ptr<SheetMetalTemplateInterface> target = AsSheetMetal(manager->OpenTemplateIfExists(0, path));
    return target && target->IsValidDocType() && target->GetAccessState() == 2;
  } catch (const TemplateErrorException&) {
    return false;
  }
}

bool SheetMetalDocument::SaveTemplate(const CString& path, bool limitedAccess, bool withCost) {
  if (!CanSaveTo(path)) {
    ShowMessage(mvuLoadString(m_languageModule, 4108));
    return false;
  }
  if (!m_template) return false;
  // Taken before the save, because for a protected copy a changed write time is the only sign that
  // the file was written.
  const auto before = WriteTimeOf(path);
  std::shared_ptr<SheetMetalTemplateInterface> saved;
  bool written = false;
  try {
    saved = m_template->SaveAs(path, limitedAccess, withCost);
    // A protected copy hands back no template: the copy is there when the file was written.
    const auto after = WriteTimeOf(path);
    // For a limited copy a file that did not exist before counts as written once it has a time,
    // and an existing one when its time has changed. Without limitedAccess a null result is a
    // failure even if the time moved.
    written = saved || (limitedAccess && after && (!before || *after != *before));
  } catch (const TemplateErrorException&) {
    written = false;
  }
  if (!written) {
    // Nothing was written: no event, no handler, the document keeps editing its template.
    ShowMessage(path + u": " + CString(u"the template could not be written"));
    return false;
  }
  // After an ordinary save the document goes on with the saved template. A protected copy leaves
  // saved null, and editing continues on the present one.
  if (saved) m_template = std::move(saved);
  if (m_tabs) m_tabs->LayoutChanged();
  // The exchange may have released the template the pages pointed at, so they get the current
  // pointer before anything refills them.
  SetTemplateOnTabs();
  try {
    // The file is already written at this point, so an error while reading the settings does not
    // turn the save into a failure.
    ApplyTemplateSettings();
  } catch (const TemplateErrorException&) {
  }
  if (m_onSavedAs) m_onSavedAs(path);
  return true;
}

bool SheetMetalDocument::SaveInPlace() {
  if (!m_template) return false;
  try {
    // Any access state but 2 ends the save without a message; the caller learns of it through
    // false.
    if (m_template->GetAccessState() != 2) return false;
    m_template->Save();
  } catch (const TemplateErrorException& error) {
    ShowTemplateError(this, m_languageModule, m_template.get(), CString(), error);
    return false;
  }
  if (m_onSaved) m_onSaved(1);
  return true;
}

// Saves as SaveInPlace does, but sets the template on the pages again and does not call the
// m_onSaved handler.
bool SheetMetalDocument::SaveAndRefresh() {
  if (!m_template) return false;
  try {
    if (m_template->GetAccessState() != 2) return false;
    m_template->Save();
  } catch (const TemplateErrorException& error) {
    ShowTemplateError(this, m_languageModule, m_template.get(), CString(), error);
    return false;
  }
  if (m_tabs) m_tabs->LayoutChanged();
  SetTemplateOnTabs();
  return true;
}

// Gives 0 when the template has unsaved changes and its access state is neither 1 nor 3. Access
// state 1 gives 3; a missing template, access state 3, an unmodified template or an error gives 1.
int SheetMetalDocument::GetSaveState() {
  if (!m_template) return 1;
  try {
    switch (m_template->GetAccessState()) {
      case 1: return 3;
      case 3: return 1;
      default: break;
    }
    // The template's own working copy decides: an edit no page reported still asks.
    return m_template->IsModified() ? 0 : 1;
  } catch (const TemplateErrorException&) {
    return 1;
  }
}

// An error counts as having no path, so GetFileName and GetCopyFileName, which build on this,
// return an empty name and do not throw.
CString SheetMetalDocument::GetTemplatePath() {
  if (!m_template) return CString();
  try {
    return m_template->GetTemplatePath();
  } catch (const TemplateErrorException&) {
    return CString();
  }
}

CString SheetMetalDocument::GetFileName() {
  const CString path = GetTemplatePath();
  return path.IsEmpty() ? CString() : mvuGetFileTitle(path, false, false, false);
}

CString SheetMetalDocument::GetCopyFileName(bool limitedAccess, bool withCost) {
  const CString path = GetTemplatePath();
  return path.IsEmpty() ? CString() : mvuGetFileTitle(path, true, limitedAccess, withCost);
}

void SheetMetalDocument::UpdatePageAvailability() {
  const int materials = m_materialTab ? m_materialTab->HasRecords() : 0;
  const int thicknesses = m_thicknessTab ? m_thicknessTab->HasRecords() : 0;
  const int cuts = m_cutTab ? m_cutTab->HasRecords() : 0;
  // Both kinds of record are needed: materials 1 with thicknesses 0 keeps the dependent pages
  // unavailable.
  m_commandTree.SetPagesAvailable(materials == 1 && thicknesses == 1 ? 1 : 0);
  if (m_tabs) {
    m_tabs->CommandStateChanged(32873, 0);
    m_tabs->CommandStateChanged(32874, 0);
  }
  if (m_commandTree.m_hWnd) {
    m_commandTree.Invalidate(TRUE);
    // Repaints the tree at once, without waiting for the next paint message.
    m_commandTree.UpdateWindow();
  }
  if (m_generalTab) {
    // The unit system can be changed only while there are no thicknesses, and the input method
    // below only while there are no cut operations.
    m_generalTab->EnableUnits(thicknesses != 1);
    m_generalTab->EnableInputMethod(cuts != 1);
  }
}

// Runs while the program's static objects are being initialised, through the constant at the end.
// Code added here cannot count on static objects of other source files being ready.
void RegisterSheetMetalDocument() {
  RegisterDocumentConstructor(1, [](HINSTANCE language, HINSTANCE library) -> std::unique_ptr<mteCostingDocument> {
    return std::make_unique<SheetMetalDocument>(language, library);
  });
}

namespace {
// The sheet-metal document is the editor's kind 1.
const bool kSheetMetalDocumentRegistered = (RegisterSheetMetalDocument(), true);
}  // namespace

}  // namespace Weldment::SheetMetal
