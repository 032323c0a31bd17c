// The custom-operation page.
#include "CustomOperationPage.h"

#include "AddinInterface.h"
#include "AssemblyInterface.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "PartInterface.h"
#include "PropertyPageInterface.h"
#include "WeldmentPrj.h"

namespace Weldment {

namespace {

// Chooses one target for the page, sets up a pair of boxes for it, one for new operations and one
// for editing, and opens one of the two. A part's active body comes first, then its configuration,
// then the assembly's configuration. Show fills the members of one pair only, and later code tells
// from m_bodyMode and the filled pointers which pair is in use.
constexpr int32_t kPageWithOperation = 8195;
constexpr int32_t kPageWithoutOperation = 8227;

}  // namespace

CustomOperationPage::CustomOperationPage(HINSTANCE resources) : m_resources(resources) {
  // Without an add-in the page stays null and Show does nothing.
  if (AddinInterface* addin = GetAddinInterface()) m_page = addin->CreatePropertyPage();
}

CustomOperationPage::~CustomOperationPage() {
  // The edit boxes hold a callback that reaches the new boxes through this page, so they are
  // deleted while the new boxes still exist.
  m_bodyEditBox.reset();
  m_configEditBox.reset();
  m_assemblyEditBox.reset();
  m_bodyNewBox.reset();
  m_configNewBox.reset();
  m_assemblyNewBox.reset();
  // The project destroys its page after the add-in has let go of it: nothing to refresh then, and no
  // registration message at disconnect.
  if (AddinInterface* addin = PeekAddinInterface()) addin->RefreshHost();
}

void CustomOperationPage::Show(bool showNew, CustomOperationInterface* operation) {
  if (!m_page) return;
  m_page->Create(mvuLoadString(m_resources, pagetext::kPageTitle),
                 operation ? kPageWithOperation : kPageWithoutOperation);
  WeldmentPrj* project = PeekWeldmentPrj();
  PartInterface* part = project ? project->GetCurrentPart() : nullptr;
  // The assembly is looked up only when there is no part. A part with neither body nor
  // configuration ends Show instead of falling back to the assembly.
  AssemblyInterface* assembly = !part && project ? project->GetAssembly(false) : nullptr;
  // The callback captures this page, so the edit boxes that receive it must not outlive the page.
  auto switchToNew = [this] { ShowNewOperationBox(); };
  if (part) {
    if (BodyInterface* body = part->GetActiveBody()) {
      m_bodyMode = true;
      const int32_t type = body->GetBodyType();
      // Body types 0 and -1 rule out time-based operations in both boxes; configurations have no
      // such test.
      const bool timeAllowed = type != 0 && type != -1;
      m_bodyNewBox = std::make_unique<NewOperationGroupBox<BodyInterface>>(body, m_resources, timeAllowed);
      m_bodyNewBox->CreateControls(m_page);
      m_bodyEditBox =
          std::make_unique<EditOperationGroupBox<BodyInterface>>(body, m_resources, timeAllowed, switchToNew);
      m_bodyEditBox->CreateControls(m_page);
    } else if (ConfigInterface* configuration = part->GetCurrentConfiguration()) {
      m_configNewBox = std::make_unique<NewOperationGroupBox<ConfigInterface>>(configuration, m_resources);
      m_configNewBox->CreateControls(m_page);
      m_configEditBox =
          std::make_unique<EditOperationGroupBox<ConfigInterface>>(configuration, m_resources, true, switchToNew);
      m_configEditBox->CreateControls(m_page);
    } else {
      return;
    }
  } else if (AssemblyConfigInterface* configuration = assembly ? assembly->GetCurrentConfiguration() : nullptr) {
    // The plain boxes: operations on components; assembly operations have a page of their own.
    m_assemblyNewBox = std::make_unique<NewOperationGroupBox<AssemblyConfigInterface>>(configuration, m_resources);
    m_assemblyNewBox->CreateControls(m_page);
    m_assemblyEditBox = std::make_unique<EditOperationGroupBox<AssemblyConfigInterface>>(configuration, m_resources,
                                                                                          true, switchToNew);
    m_assemblyEditBox->CreateControls(m_page);
  } else {
    return;
  }
  // Both boxes must have created their controls by now. The paths that found no target have
  // returned, so m_shown stays false for them.
  m_page->Show();
  m_shown = true;
  // User-defined operations are edited where they were defined; the edit box needs something to list.
  auto show = [&](auto& newBox, auto& editBox) {
    // With showNew false and definitions present, a user-defined operation still opens the new
    // box, while any other operation, or none, opens the edit box.
    const bool useNew =
        showNew || !editBox->HasDefinitions() || (operation && operation->IsUserDefined());
    if (useNew) {
      // The box is opened before the operation is loaded into it, and without an operation it is
      // left as it is.
      ShowNewOperationBox();
      if (!operation) return;
      newBox->LoadOperation(operation);
      if (CustomOperationInterface* held = newBox->GetLoadedOperation()) held->ShowSelection(false);
      return;
    }
    // The new box is folded first, so the two are not open together.
    newBox->Expand(false);
    editBox->Show(true);
    if (operation) editBox->LoadOperation(operation);
  };
  // If neither test holds, the assembly pair must exist, because every other path has already
  // returned.
  if (m_bodyMode)
    show(m_bodyNewBox, m_bodyEditBox);
  else if (m_configNewBox)
    show(m_configNewBox, m_configEditBox);
  else
    show(m_assemblyNewBox, m_assemblyEditBox);
}

void CustomOperationPage::ShowNewOperationBox() {
  // Also runs later as the edit box's callback, so it finds the pair again from the members and
  // does nothing when none was made.
  if (m_bodyMode) {
    if (m_bodyEditBox) m_bodyEditBox->Show(false);
    if (m_bodyNewBox) m_bodyNewBox->Expand(true);
  } else if (m_configEditBox && m_configNewBox) {
    m_configEditBox->Show(false);
    m_configNewBox->Expand(true);
  } else if (m_assemblyEditBox && m_assemblyNewBox) {
    m_assemblyEditBox->Show(false);
    m_assemblyNewBox->Expand(true);
  }
}

}  // namespace Weldment
