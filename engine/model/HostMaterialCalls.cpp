// Host calls on configurations and materials, and the guard that keeps the engine deaf to its own edits.
#include <cstdio>

#include "HostModelCalls.h"
#include "mvuEventSuppressor.h"
#include "mvuTextHelpers.h"

namespace {

// The notifications a material write or a suppression raises inside the host call.
constexpr int kHostEditNotifications[] = {Morvhost::mrvPartModelWork, Morvhost::mrvPartBodiesChanged,
                                          Morvhost::mrvPartTreeRebuilt, Morvhost::mrvPartUpdated};

CString ConfigurationNameOf(Morvhost::IConfiguration* configuration) {
  CComBSTR name;
  if (!configuration || FAILED(configuration->GetName(&name)) || !name.m_str) return CString();
  return CString(name.m_str);
}

// The first of `names` the property set holds, read as a number; false when it holds none of them.
bool FindPropertyNumber(Morvhost::ICustomPropertyManager* properties, const std::vector<CString>& names,
                        double& value) {
  if (!properties) return false;
  for (const CString& name : names) {
    CComBSTR key(name), text, resolved;
    VARIANT_BOOL wasResolved = VARIANT_FALSE;
    // Preset to 1, the code the loop skips on, so a call that leaves it unwritten also moves on to
    // the next name.
    long code = 1;
    if (FAILED(properties->Get(key, VARIANT_TRUE, &text, &resolved, &wasResolved, &code)) || code == 1) continue;
    value = ReadHostNumberText(CString(resolved.m_str ? resolved.m_str : u""));
    // A property that is present ends the search even if its text holds no number; the value is
    // then 0.0.
    return true;
  }
  return false;
}

}  // namespace

// Guards can be nested. An inner guard finds the numbers already suppressed, records none of them,
// and so leaves them held back until the outer guard ends. Without a suppressor the guard does
// nothing.
HostEditGuard::HostEditGuard(mvuEventSuppressor* suppressor) : m_suppressor(suppressor) {
  if (!m_suppressor) return;
  for (int number : kHostEditNotifications) {
    // Only what this guard switched off is switched back on.
    if (m_suppressor->IsSuppressed(number)) continue;
    m_suppressor->Register(number);
    // Only a number whose suppression succeeded is recorded, so the destructor never resumes one
    // that was not held back.
    if (m_suppressor->Suppress(number)) m_suppressed.push_back(number);
  }
}

HostEditGuard::~HostEditGuard() {
  // The suppressor may be null here, but then the constructor returned early, the list is empty
  // and the pointer is not used.
  for (int number : m_suppressed) m_suppressor->Resume(number);
}

// Works on its own copy, so the caller's text keeps its comma. Only the number at the start
// counts: "12,5 mm" reads as 12.5. Text that does not start with a number gives 0.0, which cannot
// be told from a typed zero.
double ReadHostNumberText(CString text) {
  mvuCommaToPoint(text);
  double value = 0.0;
  if (std::sscanf(text.ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

// Reads the material of the active configuration. Both strings stay as they were when the model is
// not a part, has no active configuration, or the host call fails, so callers should set them
// beforehand.
void GetActiveMaterial(Morvhost::IModelDocument* model, CString& name, CString& database) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model);
  if (!part || !active) return;
  CComBSTR configuration(ConfigurationNameOf(active)), hostDatabase, hostName;
  if (FAILED(part->GetMaterial(configuration, &hostDatabase, &hostName))) return;
  name = CString(hostName.m_str ? hostName.m_str : u"");
  database = CString(hostDatabase.m_str ? hostDatabase.m_str : u"");
}

void ApplyHostMaterial(Morvhost::IModelDocument* model, Morvhost::IBody* body, const CString& database,
                       const CString& name, bool alsoPart, mvuEventSuppressor* suppressor) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  CComPtr<Morvhost::IConfiguration> active = GetActiveConfiguration(model);
  if (!part || !body || !active) return;
  const CString configuration = ConfigurationNameOf(active);
  // Lives until the function returns, so it covers the write to the body as well as the one to the
  // part.
  HostEditGuard guard(suppressor);
  CComPtr<Morvhost::ISelectionManager> selection;
  CComPtr<Morvhost::ISelectionData> data;
  if (SUCCEEDED(model->SelectionManager(&selection)) && selection &&
      SUCCEEDED(selection->CreateSelectionData(&data)) && data) {
    VARIANT_BOOL added = VARIANT_FALSE;
    selection->AddSelection(body, data, &added);
    body->SetMaterialPropertyName(configuration.GetString(), database.GetString(), name.GetString());
    long count = 0;
    selection->GetSelectedObjectCount(-1, &count);
    // Selection positions count from 1 in the host, and -1 asks for objects with any mark.
    for (long i = 1; i <= count; ++i) {
      long type = 0;
      selection->GetSelectedObjectType(i, -1, &type);
      if (type == 75 || type == 76) model->ClearSelection(VARIANT_TRUE);
    }
  }
  // This step does not depend on the selection data above, so the part can get the material even
  // when the body was not written.
  if (alsoPart) {
    CComBSTR hostConfiguration(configuration), hostDatabase(database), hostName(name);
    part->SetMaterial(hostConfiguration, hostDatabase, hostName);
  }
}

void GetMaterialIdentifier(Morvhost::IModelDocument* model, CString& identifier) {
  CComQIPtr<Morvhost::IPartDocument> part(model);
  if (!part) return;
  CComBSTR text;
  CComBSTR active(u"");
  if (FAILED(part->GetMaterialId(active, &text)) || !text.m_str) return;
  const CString value(text.m_str);
  const int first = value.Find(u'|');
  const int last = value.ReverseFind(u'|');
  // At least two bars are needed, and the first may not open the text. For "lib|steel|42" the bars
  // are at 3 and 9, and the part after the last one, "42", is the identifier. With a single bar
  // both searches meet at the same place and `identifier` is left alone.
  if (value.IsEmpty() || first <= 0 || last <= 0 || first == last) return;
  identifier = value.Mid(last + 1);
}

// Looks in the property set of the component's referenced configuration first and in the file-wide
// set only if none of the names is there. A result of -1.0 means not found, while 0.0 can come
// from a property whose text is no number.
void GetCustomPropertyNumber(Morvhost::IComponent* component, const std::vector<CString>& names, double& value) {
  value = -1.0;
  if (!component || names.empty()) return;
  CComPtr<Morvhost::IModelDocument> model;
  if (FAILED(component->GetModelDoc(&model)) || !model) return;
  CComPtr<Morvhost::IModelExtension> extension;
  if (FAILED(model->Extension(&extension)) || !extension) return;
  CComBSTR configuration;
  component->GetReferencedConfiguration(&configuration);
  CComPtr<Morvhost::ICustomPropertyManager> configurationSet;
  // The result needs no check: FindPropertyNumber answers false for a null set, and the search
  // goes on in the file-wide one.
  extension->CustomPropertyManager(configuration, &configurationSet);
  if (FindPropertyNumber(configurationSet, names, value)) return;
  CComPtr<Morvhost::ICustomPropertyManager> fileSet;
  CComBSTR fileWide(u"");
  extension->CustomPropertyManager(fileWide, &fileSet);
  FindPropertyNumber(fileSet, names, value);
}

// Walks the tree depth first, in the host's order. The component passed in is never added itself,
// so calling this on one without children appends nothing.
void CollectLeafComponents(Morvhost::IComponent* component, std::vector<CComPtr<Morvhost::IComponent>>& leaves) {
  if (!component) return;
  CComVariant children;
  if (FAILED(component->GetChildren(&children)) || children.vt != (VT_ARRAY | VT_DISPATCH) || !children.parray)
    return;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(children.parray, 1, &lower);
  SafeArrayGetUBound(children.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    if (FAILED(SafeArrayGetElement(children.parray, &i, &item))) continue;
    CComQIPtr<Morvhost::IComponent> child(item);
    if (!child) continue;
    CComPtr<Morvhost::IModelDocument> model;
    // A child whose model cannot be had is dropped together with everything below it.
    if (FAILED(child->GetModelDoc(&model)) || !model) continue;
    long type = 0;
    model->GetType(&type);
    // A child of this type is opened up and does not appear in the list; its own children take its
    // place.
    if (type == 2)
      CollectLeafComponents(child, leaves);
    else
      leaves.push_back(CComPtr<Morvhost::IComponent>(child.p));
  }
}

void CollectFlaggedItems(IUnknown* object, HostObjectList& items) {
  CComQIPtr<Morvhost::IComponent2> source(object);
  CComPtr<Morvhost::IEnumBodies> bodies;
  if (!source || FAILED(source->EnumBodies(0, &bodies)) || !bodies) return;
  // Fetches one body at a time. A failed call, a count of zero or a null item ends the walk, and
  // what was collected until then stays in the list.
  for (;;) {
    CComPtr<Morvhost::IBody> item;
    ULONG fetched = 0;
    if (FAILED(bodies->Next(1, &item, &fetched)) || fetched == 0 || !item) break;
    CComQIPtr<Morvhost::IBody2> second(item);
    short flag = 0;
    if (second && SUCCEEDED(second->GetBodyFlag(&flag)) && flag == 1) items.push_back(CComPtr<IDispatch>(item.p));
  }
}
