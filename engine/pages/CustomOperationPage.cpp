// The custom-operation page.
#include "CustomOperationPage.h"

#include "AddinInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "PropertyPageInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

constexpr int32_t kPageWithOperation = 8195;
constexpr int32_t kPageWithoutOperation = 8227;

}  // namespace

CustomOperationPage::CustomOperationPage(HINSTANCE resources) : m_resources(resources) {
  if (AddinInterface* addin = GetAddinInterface()) m_page = addin->CreatePropertyPage();
}

CustomOperationPage::~CustomOperationPage() {
  m_bodyNewBox.reset();
  m_configNewBox.reset();
  if (AddinInterface* addin = GetAddinInterface()) addin->RefreshHost();
}

void CustomOperationPage::Show(bool showNew, CustomOperationInterface* operation) {
  if (!m_page) return;
  m_page->Create(mvuLoadString(m_resources, pagetext::kPageTitle),
                 operation ? kPageWithOperation : kPageWithoutOperation);
  WeldmentPrj* project = PeekWeldmentPrj();
  PartInterface* part = project ? project->GetCurrentPart() : nullptr;
  // Assemblies keep no custom operations of their own yet: their page stays unshown.
  if (!part) return;
  if (BodyInterface* body = part->GetActiveBody()) {
    m_bodyMode = true;
    const int32_t type = body->GetBodyType();
    m_bodyNewBox = std::make_unique<NewOperationGroupBox<BodyInterface>>(body, m_resources, type != 0 && type != -1);
    m_bodyNewBox->CreateControls(m_page);
  } else if (ConfigInterface* configuration = part->GetCurrentConfiguration()) {
    m_configNewBox = std::make_unique<NewOperationGroupBox<ConfigInterface>>(configuration, m_resources);
    m_configNewBox->CreateControls(m_page);
  } else {
    return;
  }
  m_page->Show();
  // Without the edit box every operation is edited in the new-operation box.
  (void)showNew;
  ShowNewOperationBox();
  if (!operation) return;
  auto load = [&](auto& box) {
    if (!box) return;
    box->LoadOperation(operation);
    if (CustomOperationInterface* held = box->GetLoadedOperation()) held->ShowSelection(false);
  };
  if (m_bodyMode)
    load(m_bodyNewBox);
  else
    load(m_configNewBox);
}

void CustomOperationPage::ShowNewOperationBox() {
  if (m_bodyMode) {
    if (m_bodyNewBox) m_bodyNewBox->Expand(true);
  } else if (m_configNewBox) {
    m_configNewBox->Expand(true);
  }
}

}  // namespace Weldment
