// The bridge object: construction of the process-wide services in their fixed order, the engine made on
// the first showing of the costing pane, the message box, the host's weld bead types and colours, and the
// forwarders to the add-in.
#include "CostingAppBridge.h"

#include "MaterialsDatabasesManager.h"
#include "ResourceManager.h"
#include "UnitSystem.h"
#include "WeldmentPrjInterface.h"
#include "mmdMaterialDatabaseFactory.h"
#include "mvcDrawItem_2016.h"

#include "RatebookStore.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "base/Path.h"
#include "com/OleException.h"
#include "com/SmartPtr.h"
#include "host/MorvhostInterfaces.h"
#include "ui/res/ModuleState.h"

namespace {

// Generic host calls that list the weld bead types and the sizes of one type.
constexpr long kCallWeldBeadTypes = 70116;
constexpr long kCallWeldBeadSizes = 70117;

// Button texts of the message box, by flag bit 0x01 ... 0x20.
constexpr UINT kButtonTextIds[] = {3068, 3063, 3062, 4048, 4049, 4050};
constexpr UINT kMessageBoxCaptionId = 4017;

// The map is returned by reference, so it has to outlive the call; one static empty map serves
// every caller that has no add-in behind it.
const AddinInterface::DocumentMap& EmptyDocumentMap() {
  static const AddinInterface::DocumentMap empty;
  return empty;
}

// Turns a failing HRESULT into an OLE exception; success codes other than S_OK, such as S_FALSE,
// pass.
void ThrowIfFailed(HRESULT hr) {
  if (FAILED(hr)) AfxThrowOleException(hr);
}

// The texts of a VT_ARRAY|VT_BSTR result; an empty result gives none, any other kind E_INVALIDARG.
std::vector<CString> BstrArrayTexts(const VARIANT& value) {
  std::vector<CString> texts;
  if (value.vt == VT_EMPTY) return texts;
  if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray) AfxThrowOleException(E_INVALIDARG);
  LONG lower = 0;
  LONG upper = -1;
  ThrowIfFailed(SafeArrayGetLBound(value.parray, 1, &lower));
  ThrowIfFailed(SafeArrayGetUBound(value.parray, 1, &upper));
  // Both bounds are inclusive: bounds 0 and 2 give three texts, while an empty array, whose upper
  // bound is one below its lower, gives none.
  for (LONG i = lower; i <= upper; ++i) {
    // SafeArrayGetElement hands out a copy of the string, which has to be freed here. The length
    // comes from the BSTR itself, and a null one becomes an empty text.
    BSTR text = nullptr;
    ThrowIfFailed(SafeArrayGetElement(value.parray, &i, &text));
    texts.emplace_back(CString(text ? text : u"", static_cast<int>(SysStringLen(text))));
    SysFreeString(text);
  }
  return texts;
}

// One entry of the host's colour table (VT_ARRAY of 32-bit integers).
uint32_t ColourEntry(SAFEARRAY* array, LONG index) {
  // The index counts from the array's own lower bound: with a lower bound of 1, index 3 reads
  // position 4. An index past the end makes SafeArrayGetElement fail, which throws.
  LONG lower = 0;
  ThrowIfFailed(SafeArrayGetLBound(array, 1, &lower));
  LONG position = lower + index;
  LONG value = 0;
  ThrowIfFailed(SafeArrayGetElement(array, &position, &value));
  return static_cast<uint32_t>(value);
}

// COLORREF 0x00BBGGRR as opaque ARGB 0xFFRRGGBB.
uint32_t ArgbFromColorRef(uint32_t colorRef) {
  // The lowest byte of the input is red, so red and blue change places: 0x00332211 becomes
  // 0xFF112233.
  const uint32_t red = colorRef & 0xFF;
  const uint32_t green = (colorRef >> 8) & 0xFF;
  const uint32_t blue = (colorRef >> 16) & 0xFF;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace

// The order of the steps matters: the language is set before folders are looked up, the services
// exist before the pane events are subscribed, and the profile names come last because their file
// is found through the language folder. The add-in is held as a plain pointer and not owned, so it
// must outlive the bridge.
CostingAppBridge::CostingAppBridge(AddinInterface* addin) : m_addin(addin) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Without an add-in (a caller's mistake) the services are still made, on empty host answers, so that no
  // call of the bridge reaches through a null pointer.
  int16_t hostMajorVersion = 0;
  CString installFolder;
  std::vector<CString> materialFiles;
  if (m_addin) {
    m_fileSystemManager.SetCurrentLanguage(m_addin->GetHostLanguage());
    hostMajorVersion = m_addin->GetHostMajorVersion();
  }
  m_templateManager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), RatebookStore_Destroy);

  // The concrete pointer is kept beside the shared one because LoadDatabases is called on it
  // below; ownership passes to the shared pointer in the next statement.
  auto* materials = new Weldment::MaterialsDatabasesManager(hostMajorVersion);
  m_materialManager = std::shared_ptr<Weldment::MaterialManagerInterface>(
      materials, [](Weldment::MaterialManagerInterface* manager) {
        // The manager is deleted before the factory's instance, so the factory is still there
        // while the manager's destructor runs.
        delete manager;
        Weldment::mmdMaterialDatabaseFactory::DestroyInstance();
      });
  if (m_addin) {
    installFolder = m_addin->GetHostInstallFolder();
    materialFiles = m_addin->GetMaterialDatabaseFiles();
  }
  materials->LoadDatabases(m_fileSystemManager.GetDefaultLanguageFolderUnder(installFolder),
                           m_fileSystemManager.GetLanguageFolderUnder(installFolder), materialFiles, false);

  CString resourceFolder = mvuGetDataFilePath(u"EstimatorPlugin.dll", u"resources");
  // The stand-alone template editor loads no add-in; the add-in's data folder is then this library's, which
  // is installed beside it (the editor's logo is among the images).
  if (resourceFolder.IsEmpty()) resourceFolder = mvuGetDataFilePath(u"StudioLink.dll", u"resources");
  // An empty folder is passed on empty; a separator is added only to a folder that was found.
  if (!resourceFolder.IsEmpty()) resourceFolder = mrv::path::AddTrailingSeparator(resourceFolder);
  m_resourceManager = std::make_shared<ResourceManager>(1, resourceFolder);
  m_unitSystem = std::make_shared<UnitSystem>(this);
  m_drawItem = std::make_shared<mvcDrawItem_2016>(this);

  // Each handler subscribed here has its matching removal in the destructor; a new one needs both,
  // with the same object and method pair.
  if (m_addin) {
    m_addin->TaskpaneCreated += std::make_pair(this, &CostingAppBridge::OnTaskpaneCreated);
    m_addin->TaskpaneShown += std::make_pair(this, &CostingAppBridge::OnTaskpaneShown);
    m_addin->TaskpaneClosed += std::make_pair(this, &CostingAppBridge::OnTaskpaneClosed);
  }
  LoadProfileNameMap();
}

CostingAppBridge::~CostingAppBridge() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The events are left first, so the add-in cannot call back into an object whose members are
  // being destroyed.
  if (m_addin) {
    m_addin->TaskpaneCreated -= std::make_pair(this, &CostingAppBridge::OnTaskpaneCreated);
    m_addin->TaskpaneShown -= std::make_pair(this, &CostingAppBridge::OnTaskpaneShown);
    m_addin->TaskpaneClosed -= std::make_pair(this, &CostingAppBridge::OnTaskpaneClosed);
  }
  // The members go in reverse order of declaration: profile names, draw item, engine, unit system,
  // resource manager, material manager, template manager, file-system manager.
}

// ---- engine ----

void CostingAppBridge::CreateAndShowEngine() {
  // The engine is made once and then kept. If the creation returns null, m_engine stays empty and
  // the next showing tries again. The deleter pairs the creation function with its own destroy
  // function.
  if (!m_engine) {
    WeldmentPrjInterface* engine = mrvCreateWeldmentAddin(this, m_addin);
    if (engine) m_engine = std::shared_ptr<WeldmentPrjInterface>(engine, mrvDestroyWeldmentAddin);
  }
  if (m_engine) m_engine->Show();
}

// The flag set here is what lets a later creation of the pane bring the engine up again.
void CostingAppBridge::OnTaskpaneShown() {
  CreateAndShowEngine();
  m_paneShown = true;
}

// A pane created before it was ever shown, or after it was closed, does nothing here. One created
// again while the flag is still set shows the engine at once.
void CostingAppBridge::OnTaskpaneCreated() {
  if (!m_paneShown) return;
  CreateAndShowEngine();
}

// Only the flag is dropped; the engine stays, so the next showing reuses it.
void CostingAppBridge::OnTaskpaneClosed() { m_paneShown = false; }

// Empty until the pane has been shown for the first time, so callers have to test it.
std::shared_ptr<WeldmentPrjInterface> CostingAppBridge::GetEngine() { return m_engine; }

bool CostingAppBridge::GetDocCostingState(ModelDocInterface* doc) {
  return m_engine ? m_engine->GetDocCostingState(doc, false) : false;
}

// ---- services ----

std::shared_ptr<TemplateManagerInterface> CostingAppBridge::GetTemplateManager() { return m_templateManager; }
// The caller shares ownership: a copy kept beyond the bridge's life also delays the deleter, and
// with it the removal of the database factory's instance.
std::shared_ptr<Weldment::MaterialManagerInterface> CostingAppBridge::GetMaterialManager() { return m_materialManager; }
std::shared_ptr<UnitSystemInterface> CostingAppBridge::GetUnitSystem() { return m_unitSystem; }
std::shared_ptr<ResourceManagerInterface> CostingAppBridge::GetResourceManager() { return m_resourceManager; }
std::shared_ptr<mvcDrawItemInterface> CostingAppBridge::GetDrawItem() { return m_drawItem; }

// ---- add-in forwarders ----

void CostingAppBridge::CloseTaskpane() {
  if (m_addin) m_addin->CloseTaskpane();
}

void CostingAppBridge::SendUsageText(CString text) {
  if (m_addin) m_addin->SendUsageText(CString(u"<COSTING>CMD:") + text + u"</COSTING>");
}

const AddinInterface::DocumentMap& CostingAppBridge::GetPartDocs() {
  return m_addin ? m_addin->GetPartDocs() : EmptyDocumentMap();
}

const AddinInterface::DocumentMap& CostingAppBridge::GetAssemblyDocs() {
  return m_addin ? m_addin->GetAssemblyDocs() : EmptyDocumentMap();
}

void CostingAppBridge::ClearCommandStates() {
  if (m_addin) m_addin->ClearCommandStates();
}

bool CostingAppBridge::GetCommandState(int32_t commandId) { return m_addin && m_addin->GetCommandState(commandId); }

// ---- languages and resource modules ----

CString CostingAppBridge::GetLanguageFolder() {
  // Without an add-in the language folder is asked for under an empty install folder.
  return m_fileSystemManager.GetLanguageFolderUnder(m_addin ? m_addin->GetHostInstallFolder() : CString());
}

CString CostingAppBridge::GetLanguageFolderById(int16_t languageId) {
  return m_fileSystemManager.GetLanguageFolderById(languageId);
}

void CostingAppBridge::GetLanguages(std::list<CString>& languages) { m_fileSystemManager.GetLanguageNames(languages); }

// This and the four getters after it work alike: they switch to this library's module state for
// the length of the call, then hand the loader a library name together with the name of its
// resource library.
HMODULE CostingAppBridge::GetEditorResourceModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_fileSystemManager.LoadResourceModule(u"RatebookEditor.dll", u"RatebookEditorResU.dll");
}

HMODULE CostingAppBridge::GetBridgeResourceModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_fileSystemManager.LoadResourceModule(u"StudioLink.dll", u"StudioLinkResU.dll");
}

HMODULE CostingAppBridge::GetEngineResourceModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_fileSystemManager.LoadResourceModule(u"EstimatorCore.dll", u"EstimatorCoreResU.dll");
}

HMODULE CostingAppBridge::GetTreeViewResourceModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_fileSystemManager.LoadResourceModule(u"EstimateTree.dll", u"EstimateTreeResU.dll");
}

HMODULE CostingAppBridge::GetTaskpaneResourceModule() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return m_fileSystemManager.LoadResourceModule(u"EstimatePane.dll", u"EstimatePaneResU.dll");
}

// ---- help and messages ----

void CostingAppBridge::ShowHelp(uint32_t topic) {
  if (m_addin) m_addin->ShowHelpTopic(mrv::path::Combine(GetLanguageFolder(), u"morvhost.chm"), topic);
}

void CostingAppBridge::ShowWhatsNew(uint32_t topic) {
  if (m_addin) m_addin->ShowHelpTopic(mrv::path::Combine(GetLanguageFolder(), u"whatsnew.chm"), topic);
}

int32_t CostingAppBridge::ShowMessageBox(const CString& text, const CString& message, uint32_t buttons, int32_t icon,
                                         const CString& checkBoxText) {
  // The caption and button texts come from the bridge's own resource module, and the resource
  // scope opened on it lasts until the function returns, so it also covers the modal run.
  const HMODULE module = GetBridgeResourceModule();
  mvuResourceScope resources(module);
  mvcMessageBox box;
  box.SetContent(mvuLoadString(module, kMessageBoxCaptionId), text, message, icon, 0);
  // Bits are tested from low to high, which fixes the order in which buttons are added, and the
  // bit number becomes the button's id. Flags 0x05 add texts 3068 and 3062 with ids 0 and 2; bits
  // above 0x20 are ignored.
  for (int bit = 0; bit < 6; ++bit)
    if (buttons & (1u << bit)) box.AddButton(mvuLoadString(module, kButtonTextIds[bit]), bit);
  if (!checkBoxText.IsEmpty()) box.SetCheckBoxText(checkBoxText);
  return static_cast<int32_t>(box.DoModal());
}

// ---- host settings ----

void CostingAppBridge::GetWeldBeadTypes(std::map<CString, std::vector<CString>>& types) {
  // The map is added to and not cleared, so without an add-in or a host application it keeps what
  // the caller put in.
  if (!m_addin) return;
  CComPtr<Morvhost::IMorvApp> app;
  // Attach takes the pointer without adding a reference, so the one GetHostApp returned is
  // released when app goes out of scope.
  app.Attach(m_addin->GetHostApp());
  if (!app) return;
  CComVariant none;
  CComVariant names;
  app->CallById(kCallWeldBeadTypes, none, &names);
  // A result left empty gives no names and the loop does not run; a result that is no string array
  // throws.
  for (const CString& name : BstrArrayTexts(names)) {
    CComVariant argument(name);
    // A variant that did not end up holding a string would send the host a wrong argument, so it
    // is reported as lack of memory before the call.
    if (argument.vt != VT_BSTR) AfxThrowMemoryException();
    CComVariant sizes;
    app->CallById(kCallWeldBeadSizes, argument, &sizes);
    // emplace keeps an existing entry, so for a name listed twice, or already in the caller's map,
    // the first sizes stay.
    types.emplace(name, BstrArrayTexts(sizes));
  }
}

void CostingAppBridge::RefreshHostSettings(VARIANT* colours, VARIANT hostArgument) {
  if (!m_addin || !colours) return;
  CComPtr<Morvhost::IMorvApp> app;
  app.Attach(m_addin->GetHostApp());
  if (!app) return;
  CComQIPtr<Morvhost::IThemeServices> theme(app);
  if (!theme) return;
  // The host writes its table into the caller's variant, which stays with the caller; only two
  // converted entries are kept here.
  theme->GetColorSettings(colours, hostArgument);
  // No table from the host keeps the colours there were.
  if (!(colours->vt & VT_ARRAY) || !colours->parray) return;
  // With the array flag removed, one of the four 32-bit integer kinds must remain, because
  // ColourEntry reads each element into a LONG. Any further flag, such as VT_BYREF, also fails the
  // comparison and throws.
  const VARTYPE element = static_cast<VARTYPE>(colours->vt & ~VT_ARRAY);
  if (element != VT_I4 && element != VT_UI4 && element != VT_INT && element != VT_UINT)
    AfxThrowOleException(E_INVALIDARG);
  // Both entries are read before either member is assigned, so if one read throws, the earlier
  // pair of colours stays whole.
  const uint32_t colour3 = ColourEntry(colours->parray, 3);
  const uint32_t colour1 = ColourEntry(colours->parray, 1);
  m_hostColor3 = ArgbFromColorRef(colour3);
  m_hostColor1 = ArgbFromColorRef(colour1);
}

// Zero until a refresh has succeeded; after that the alpha byte is 0xFF, so even black reads
// 0xFF000000 and differs from the unset value.
uint32_t CostingAppBridge::GetHostColor3() { return m_hostColor3; }
uint32_t CostingAppBridge::GetHostColor1() { return m_hostColor1; }
