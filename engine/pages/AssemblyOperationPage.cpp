// The assembly-operation page.
#include "AssemblyOperationPage.h"

#include "AssemblyInterface.h"
#include "EngineAccessors.h"
#include "PropertyPageInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// Fills a host page with a single group box for the current assembly configuration, then loads the
// given operation into it. The page must be created before the controls, and the controls before
// the page is shown.
constexpr UINT kAssemblyOperationPageTitle = 3605;
constexpr int32_t kAssemblyPageWithOperation = 8195;
constexpr int32_t kAssemblyPageWithoutOperation = 8227;

}  // namespace

void AssemblyOperationPage::Show(bool, CustomOperationInterface* operation) {
  if (!m_page) return;
  m_page->Create(mvuLoadString(m_resources, kAssemblyOperationPageTitle),
                 operation ? kAssemblyPageWithOperation : kAssemblyPageWithoutOperation);
  WeldmentPrj* project = PeekWeldmentPrj();
  AssemblyInterface* assembly = project ? project->GetAssembly(false) : nullptr;
  AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr;
  // Leaving here keeps m_shown false, although the host page has already been created.
  if (!configuration) return;
  m_assemblyBox = std::make_unique<NewAssemblyOperationGroupBox>(configuration, m_resources);
  m_assemblyBox->CreateControls(m_page);
  m_page->Show();
  m_shown = true;
  m_assemblyBox->Expand(true);
  if (!operation) return;
  m_assemblyBox->LoadOperation(operation);
  // The box is asked for the operation it now holds, which may be none.
  if (CustomOperationInterface* held = m_assemblyBox->GetLoadedOperation()) held->ShowSelection(false);
}

}  // namespace Weldment
