// Costing defaults: the constructed values, and the registry key "Costing Defaults" with its five
// groups of values. The value names are stored spellings and stay exactly as they are.
#include "CostingDefaults.h"

#include <list>

#include "SettingsRegistry.h"
#include "WeldmentPrjInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// One registry value: its group, its name, how it is stored and the field that holds it.
struct CostingDefaults::Field {
  // Selects the registry helper and which member pointer is used: Dword and IntText both go
  // through number, Text goes through text. IntText is an int field that LoadFromRegistry and
  // SaveSection hand to the IntText helpers instead of the Dword ones, so changing an entry's kind
  // changes how its stored value is read and written.
  enum Kind { Dword, Text, IntText };
  // Only a filter for SaveSection. It never becomes part of the registry path, so the entries of
  // all groups share one key and their names must differ across the whole table, not just within a
  // group.
  const char16_t* section;
  const char16_t* name;
  Kind kind;
  // Pointers to members rather than to data, so one static table serves every CostingDefaults
  // object. Each entry sets the one its kind needs and leaves the other null; the switches
  // dereference it without a check, so a mismatched entry would go through a null member pointer.
  int CostingDefaults::*number;
  CString CostingDefaults::*text;
};

// Both loading and saving are driven by this table, so a new persisted value needs only a field
// and an entry here, provided its group is one that SaveToRegistry lists. A changed name would no
// longer find values already stored under the former one.
const CostingDefaults::Field CostingDefaults::kFields[] = {
    {u"Method", u"General method", Field::Dword, &CostingDefaults::m_generalMethod, nullptr},
    {u"Method", u"SheetMetal method", Field::Dword, &CostingDefaults::m_sheetMetalMethod, nullptr},
    {u"Method", u"Structural member method", Field::Dword, &CostingDefaults::m_structuralMemberMethod, nullptr},
    {u"Template", u"Machining template", Field::Text, nullptr, &CostingDefaults::m_machiningTemplate},
    {u"Template", u"SheetMetal template", Field::Text, nullptr, &CostingDefaults::m_sheetMetalTemplate},
    {u"Template", u"MultiBody template", Field::Text, nullptr, &CostingDefaults::m_multiBodyTemplate},
    {u"Template", u"Assembly template", Field::Text, nullptr, &CostingDefaults::m_assemblyTemplate},
    {u"Material", u"General material name for machining", Field::Text, nullptr,
     &CostingDefaults::m_machiningMaterialClass},
    {u"Material", u"Specific material id for machining", Field::Dword, &CostingDefaults::m_machiningMaterialId,
     nullptr},
    {u"Material", u"Specific material name for machining", Field::Text, nullptr,
     &CostingDefaults::m_machiningMaterialName},
    {u"Material", u"General material name for sheetmetal", Field::Text, nullptr,
     &CostingDefaults::m_sheetMetalMaterialClass},
    {u"Material", u"Specific material id for sheetmetal", Field::Dword, &CostingDefaults::m_sheetMetalMaterialId,
     nullptr},
    {u"Material", u"Specific material name for sheetmetal", Field::Text, nullptr,
     &CostingDefaults::m_sheetMetalMaterialName},
    {u"Material", u"General material name for strutural member", Field::Text, nullptr,
     &CostingDefaults::m_structuralMemberMaterialClass},
    {u"Material", u"Specific material id for strutural member", Field::Dword,
     &CostingDefaults::m_structuralMemberMaterialId, nullptr},
    {u"Material", u"Specific material name for strutural member", Field::Text, nullptr,
     &CostingDefaults::m_structuralMemberMaterialName},
    {u"Material", u"General material name for plastics", Field::Text, nullptr,
     &CostingDefaults::m_plasticMaterialClass},
    {u"Material", u"Specific material id for plastics", Field::Dword, &CostingDefaults::m_plasticMaterialId, nullptr},
    {u"Material", u"Specific material name for plastics", Field::Text, nullptr,
     &CostingDefaults::m_plasticMaterialName},
    {u"Material", u"General material name for casting", Field::Text, nullptr, &CostingDefaults::m_castingMaterialClass},
    {u"Material", u"Specific material id for casting", Field::Dword, &CostingDefaults::m_castingMaterialId, nullptr},
    {u"Material", u"Specific material name for casting", Field::Text, nullptr, &CostingDefaults::m_castingMaterialName},
    {u"Material", u"General material name for 3dprinting", Field::Text, nullptr,
     &CostingDefaults::m_additiveMaterialClass},
    {u"Material", u"Specific material id for 3dprinting", Field::Dword, &CostingDefaults::m_additiveMaterialId,
     nullptr},
    {u"Material", u"Specific material name for 3dprinting", Field::Text, nullptr,
     &CostingDefaults::m_additiveMaterialName},
    {u"Stock", u"Machining stock", Field::Dword, &CostingDefaults::m_machiningStockBodyType, nullptr},
    {u"Stock", u"SheetMetal stock", Field::Dword, &CostingDefaults::m_sheetmetalBlankSizeType, nullptr},
    {u"Stock", u"Structural member stock", Field::Dword, &CostingDefaults::m_structuralMemberStockType, nullptr},
    {u"Quantity", u"Total no of parts for single body", Field::IntText,
     &CostingDefaults::m_totalNumberOfPartsForSingleBody, nullptr},
    {u"Quantity", u"Lot size for single body", Field::IntText, &CostingDefaults::m_lotSizeForSingleBody, nullptr},
    {u"Quantity", u"Total no of parts for multi body", Field::IntText,
     &CostingDefaults::m_totalNumberOfPartsForMultibody, nullptr},
    {u"Quantity", u"Lot size for multibody", Field::IntText, &CostingDefaults::m_lotSizeForMultibody, nullptr},
    {u"Quantity", u"Total no of assembly", Field::IntText, &CostingDefaults::m_totalNumberOfAssemblies, nullptr},
    {u"Quantity", u"Lot size for assembly", Field::IntText, &CostingDefaults::m_lotSizeForAssembly, nullptr},
};

namespace {

// Takes the front of the list the project fills, so the project's order decides which template
// becomes the default. Without a project, or when no file matches, the result is an empty string.
CString FirstTemplate(WeldmentPrjInterface* project, const char16_t* extension) {
  std::list<CString> files;
  if (project) project->GetTemplateFiles(extension, files);
  return files.empty() ? CString() : files.front();
}

// The root is joined without a separator, so a non-empty root has to end in its own backslash:
// "A\" gives "A\Costing Options\Costing Defaults".
CString DefaultsKey(const CString& registryRoot) { return registryRoot + u"Costing Options\\Costing Defaults"; }

}  // namespace

// Sets only template paths and material names; the numeric fields are not assigned here and
// nothing is read from the registry, which is the separate step LoadFromRegistry. The project is
// used during construction and not kept.
CostingDefaults::CostingDefaults(WeldmentPrjInterface* project, HINSTANCE resources) {
  m_machiningTemplate = FirstTemplate(project, u"mrvctm");
  m_sheetMetalTemplate = FirstTemplate(project, u"mrvcts");
  m_multiBodyTemplate = FirstTemplate(project, u"mrvctc");
  // Same extension as the multi-body template, so both defaults normally start as the same file,
  // though they are stored under separate names.
  m_assemblyTemplate = FirstTemplate(project, u"mrvctc");
  // Without a resource module the material names keep their initial values. Several fields share a
  // string: 3423 and 3424 serve machining, sheet metal and structural members, while 3410 and 3425
  // serve plastic and additive, so editing one of those resources changes several defaults.
  if (resources) {
    m_machiningMaterialClass = mvuLoadString(resources, 3423);
    m_machiningMaterialName = mvuLoadString(resources, 3424);
    m_sheetMetalMaterialClass = mvuLoadString(resources, 3423);
    m_sheetMetalMaterialName = mvuLoadString(resources, 3424);
    m_structuralMemberMaterialClass = mvuLoadString(resources, 3423);
    m_structuralMemberMaterialName = mvuLoadString(resources, 3424);
    m_plasticMaterialClass = mvuLoadString(resources, 3410);
    m_plasticMaterialName = mvuLoadString(resources, 3425);
    m_castingMaterialClass = mvuLoadString(resources, 3426);
    m_castingMaterialName = mvuLoadString(resources, 3427);
    m_additiveMaterialClass = mvuLoadString(resources, 3410);
    m_additiveMaterialName = mvuLoadString(resources, 3425);
  }
}

int CostingDefaults::ValueCount() { return static_cast<int>(sizeof(kFields) / sizeof(kFields[0])); }

// Valid indexes run from 0 to ValueCount() - 1, that is 0 to 33 for the present 34 entries; -1 or
// 34 gives an empty string instead of reading outside the table.
CString CostingDefaults::ValueName(int index) {
  return index >= 0 && index < ValueCount() ? CString(kFields[index].name) : CString();
}

// Fills an existing object in place from all groups at once; there is no counterpart to
// SaveSection for loading a single group. A null object is ignored.
void CostingDefaults::LoadFromRegistry(CostingDefaults* defaults, const CString& registryRoot) {
  if (!defaults) return;
  SettingsKeyReader key(DefaultsKey(registryRoot));
  for (const Field& field : kFields) {
    switch (field.kind) {
      case Field::Dword:
        key.ReadDword(field.name, defaults->*field.number);
        break;
      case Field::Text:
        key.ReadString(field.name, defaults->*field.text);
        break;
      case Field::IntText:
        key.ReadIntText(field.name, defaults->*field.number);
        break;
    }
  }
}

void CostingDefaults::SaveToRegistry(const CString& registryRoot) const {
  // Has to name every group used in kFields: an entry whose group is absent from this list would
  // still be loaded but never written by a full save.
  for (const char16_t* section : {u"Method", u"Template", u"Material", u"Stock", u"Quantity"})
    SaveSection(section, registryRoot);
}

// Writes the entries of one group and leaves the other values under the key alone. An unknown
// group name matches nothing, so nothing is written and the caller is not told.
void CostingDefaults::SaveSection(const CString& section, const CString& registryRoot) const {
  const CString key = DefaultsKey(registryRoot);
  for (const Field& field : kFields) {
    // The comparison ignores case, so "material" selects the same 18 entries as "Material".
    if (section.CompareNoCase(field.section) != 0) continue;
    switch (field.kind) {
      case Field::Dword:
        WriteSettingDword(key, field.name, this->*field.number);
        break;
      case Field::Text:
        WriteSettingString(key, field.name, this->*field.text);
        break;
      case Field::IntText:
        WriteSettingIntText(key, field.name, this->*field.number);
        break;
    }
  }
}

}  // namespace Weldment
