// The costing options sheet and the maker the documents open it with.
#include "CostingOptionsSheet.h"

#include "AssemblyInterface.h"
#include "CostingAppBridgeInterface.h"
#include "CostingOptionsDefaultsDlg.h"
#include "CostingOptionsDialog.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "WeldmentPrj.h"
#include "mvuTextHelpers.h"

#include "base/ProcessInfo.h"
#include "base/Registry.h"
#include "ui/mfc/CDialogTemplate.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

namespace Weldment {

namespace {

// The host's "Use English language": -1 while unread (its key could not be opened), else the value.
int& HostUsesEnglish() {
  // Handed out by reference so that the reader below can fill it and ForgetHostLanguage can set it
  // back to -1.
  static int value = -1;
  return value;
}

// Keeps the answer after the first successful opening of the key. If the key cannot be opened, -1
// is returned and nothing is kept, so the next call tries again.
int ReadHostUsesEnglish() {
  int& cached = HostUsesEnglish();
  if (cached != -1) return cached;
  CString keyPath;
  keyPath.Format(u"Software\\Morvane\\%s\\General", u"MORVANE 2018");
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD value = 0;
  // Goes in as the room available and comes back as the bytes stored. A value that is missing or
  // not four bytes long counts as 0, and that 0 is kept like a value read.
  DWORD size = sizeof(value);
  if (::RegQueryValueExW(key, u"Use English language", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      size != sizeof(value))
    value = 0;
  ::RegCloseKey(key);
  cached = static_cast<int>(value);
  return cached;
}

// Runs the sheet for one set of options: the options page writes the user's choices into it on OK.
class CostingOptionsSheetRunner : public CostingOptionsSheetInterface {
 public:
  CostingOptionsSheetRunner(const CString& caption, BodyInterface* body, HMODULE resources)
      : m_caption(caption), m_body(body), m_resources(resources) {}

  bool Run(CostingOptionsInterface& options) override {
    WeldmentPrj* project = GetWeldmentPrj();
    const HMODULE engine = project && project->GetEngineResourceModule() ? project->GetEngineResourceModule()
                                                                         : m_resources;
    // Stays in force until Run returns, so the pages are built and shown while the engine's
    // resources are current. The module given to the maker stands in when there is no project or
    // it has no engine module.
    mvuResourceScope scope(engine);
    ModelInterface* document = nullptr;
    // The document is chosen when the sheet runs, not when the runner is made: the current part
    // comes first, then the project's assembly. Without a project it stays null and is passed to
    // the pages as null.
    if (!m_body && project) {
      if (PartInterface* part = project->GetCurrentPart())
        document = part;
      else
        document = project->GetAssembly(false);
    }
    CostingOptionsSheet sheet(m_caption.GetString());
    std::unique_ptr<CostingOptionsDefaultsDlg> defaults =
        m_body ? std::make_unique<CostingOptionsDefaultsDlg>(m_body, engine)
               : std::make_unique<CostingOptionsDefaultsDlg>(document, engine);
    std::unique_ptr<CostingOptionsDialog> page =
        m_body ? std::make_unique<CostingOptionsDialog>(m_body, &options, engine)
               : std::make_unique<CostingOptionsDialog>(document, &options, engine);
    // The sheet gets plain pointers while the unique_ptrs above keep ownership, so both pages must
    // live until DoModal has returned.
    sheet.AddPage(defaults.get());
    sheet.AddPage(page.get());
    const bool ok = sheet.DoModal() == IDOK;
    // The wrappers made for the pages' controls while the sheet was up: no idle time frees them here.
    CWnd::DeleteTempMap();
    return ok;
  }

 private:
  CString m_caption;
  // Not owned, and it must stay alive until Run has finished. Null selects the document
  // constructors of both pages.
  BodyInterface* m_body;
  HMODULE m_resources;
};

}  // namespace

BEGIN_MESSAGE_MAP(CostingOptionsSheet, CPropertySheet)
ON_COMMAND(IDHELP, &CostingOptionsSheet::OnHelp)
END_MESSAGE_MAP()

CostingOptionsSheet::CostingOptionsSheet(LPCWSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  // PSH_USECALLBACK is what makes Windows call the function that DoModal puts in pfnCallback;
  // without it the sheet's own dialog would keep its template font. PSH_NOAPPLYNOW removes the
  // Apply button, leaving OK as the way to accept changes.
  m_psh.dwFlags |= PSH_HASHELP | PSH_USECALLBACK | PSH_NOAPPLYNOW;
}

void CostingOptionsSheet::ForgetHostLanguage() { HostUsesEnglish() = -1; }

CString CostingOptionsSheet::FontFace() {
  // The host's setting matters only to a Japanese user.
  if (PRIMARYLANGID(::GetUserDefaultLangID()) != LANG_JAPANESE) return u"Segoe UI";
  // Only a setting read as 0 gives Tahoma. A 1 gives Segoe UI, and so does the -1 returned when
  // the host's key cannot be opened.
  return ReadHostUsesEnglish() == 0 ? CString(u"Tahoma") : CString(u"Segoe UI");
}

int CALLBACK CostingOptionsSheet::SheetCallback(HWND, UINT message, LPARAM lParam) {
  // This message comes before the sheet's dialog is created, with lParam pointing to its template
  // in memory. The font has to be changed at this point, since the dialog's size and layout are
  // worked out from it.
  if (message == PSCB_PRECREATE && lParam)
    CDialogTemplate(reinterpret_cast<mrv::res::DialogLayout*>(lParam)).SetFont(FontFace(), kFontSize);
  return 0;
}

INT_PTR CostingOptionsSheet::DoModal() {
  // Has to be set before the base call, which creates the sheet from m_psh.
  m_psh.pfnCallback = &CostingOptionsSheet::SheetCallback;
  return CPropertySheet::DoModal();
}

BOOL CostingOptionsSheet::OnInitDialog() { return CPropertySheet::OnInitDialog(); }

void CostingOptionsSheet::BuildPropPageArray() {
  // The base class prepares its page array first; the loop then reads each page's template again,
  // sets the font in that layout and gives it back to the page. A page without a template name, or
  // whose layout cannot be read, is passed over and keeps its own font.
  CPropertySheet::BuildPropPageArray();
  const CString face = FontFace();
  for (CPropertyPage* page : m_pages) {
    if (!page || !page->m_lpszTemplateName) continue;
    std::optional<mrv::res::DialogLayout> layout = mrv::res::GetDialogLayout(
        ::AfxFindResourceHandle(page->m_lpszTemplateName, RT_DIALOG), page->m_lpszTemplateName);
    if (!layout) continue;
    CDialogTemplate(&*layout).SetFont(face, kFontSize);
    page->InitModalIndirect(*layout);
  }
}

void CostingOptionsSheet::OnHelp() {
  // Without a bridge the Help button does nothing.
  if (CostingAppBridgeInterface* bridge = GetCostingAppBridge()) bridge->ShowHelp(kHelpTopic);
}

std::unique_ptr<CostingOptionsSheetInterface> MakeCostingOptionsSheet(const CString& caption, BodyInterface* body,
                                                                      HMODULE resources) {
  return std::make_unique<CostingOptionsSheetRunner>(caption, body, resources);
}

}  // namespace Weldment
