// Reading ".mrvmat" files with pugixml, and the lookups every material database answers.
//
// pugixml never loads a DTD or an external entity and expands only the predefined and character
// entities, so a material file cannot make the reader fetch or include anything else.
#include "MaterialDatabase.h"

#include <cstdio>
#include <string>

#include <pugixml.hpp>

#include "Material.h"
#include "MaterialClass.h"
#include "mvuPathHelpers.h"

#include "base/Path.h"
#include "base/WideCrt.h"

namespace Weldment {

namespace {

// Fills a list of material classes from an XML file and answers lookups by walking that list,
// where the first match wins. ReadMaterialFile builds the classes and materials; ReadLocalNames
// then walks a second file of the same layout and puts its names on the objects already there, so
// it has to run afterwards. Both load through LoadDocument, which reports a failure on stderr, and
// select through SelectInOrder, which keeps positions comparable between the two files.
CString g_englishFolderForTesting;

CString Attribute(const pugi::xml_node& node, const char* name) {
  return CString::FromUtf8(node.attribute(name).value());
}

bool IsTrueText(const CString& text) { return text.CompareNoCase(u"1") == 0 || text.CompareNoCase(u"true") == 0; }

void ReportUnreadable(const CString& path, const std::string& reason) {
  std::fprintf(stderr, "Material database file \"%s\" skipped: %s\n", path.ToUtf8().c_str(), reason.c_str());
}

bool LoadDocument(const CString& path, pugi::xml_document& document) {
  if (path.IsEmpty()) {
    ReportUnreadable(path, "no file name");
    return false;
  }
  const pugi::xml_parse_result result = document.load_file(mrv::path::ToSystem(path).c_str(), pugi::parse_default);
  if (result) return true;
  std::string reason = result.description();
  // The offset is a position in the parsed text, so it is left out when the file was missing or
  // could not be read.
  if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error)
    reason += " at offset " + std::to_string(result.offset);
  ReportUnreadable(path, reason);
  return false;
}

pugi::xpath_node_set SelectInOrder(const pugi::xml_node& node, const pugi::xpath_query& query) {
  pugi::xpath_node_set nodes = query.evaluate_node_set(node);
  // XPath may return a node set unsorted. Sorting puts it in document order, without which
  // ReadLocalNames could pair a name with the wrong material.
  nodes.sort();
  return nodes;
}

}  // namespace

MaterialDatabase::MaterialDatabase(const CString& filePath, const CString& secondText)
    : m_filePath(filePath), m_secondText(secondText) {}

MaterialDatabase::~MaterialDatabase() { Clear(); }

void MaterialDatabase::Clear() {
  // Each class deletes its own materials, so every class and material pointer handed out earlier
  // is invalid after this.
  for (MaterialClassInterface* materialClass : m_classes) delete materialClass;
  m_classes.clear();
}

// Classes are searched in file order, and each compares both own and local names. When nothing
// matches, material is not written, so callers must check the result.
bool MaterialDatabase::LookupMaterial(const CString& name, MaterialInterface*& material) const {
  for (MaterialClassInterface* materialClass : m_classes) {
    if (MaterialInterface* found = materialClass->FindMaterial(name)) {
      material = found;
      return true;
    }
  }
  return false;
}

bool MaterialDatabase::FindMaterial(const CString& name, MaterialInterface*& material) const {
  return LookupMaterial(name, material);
}

bool MaterialDatabase::FindMaterialById(const CString& id, MaterialInterface*& material) const {
  for (MaterialClassInterface* materialClass : m_classes) {
    for (MaterialInterface* candidate : materialClass->GetMaterials()) {
      if (candidate->GetId().CompareNoCase(id) == 0) {
        material = candidate;
        return true;
      }
    }
  }
  return false;
}

MaterialInterface* MaterialDatabase::FindMaterialInClass(const CString& className, const CString& name) const {
  MaterialClassInterface* materialClass = FindClass(className);
  return materialClass ? materialClass->FindMaterial(name) : nullptr;
}

MaterialClassInterface* MaterialDatabase::FindClass(const CString& className) const {
  // Own names are tried across all classes before any display name, so a class whose display name
  // equals another class's own name cannot hide that other class.
  for (MaterialClassInterface* materialClass : m_classes) {
    if (materialClass->GetName().CompareNoCase(className) == 0) return materialClass;
  }
  // A class without materials has no display name; it is found by its own name only.
  for (MaterialClassInterface* materialClass : m_classes) {
    const CString displayName = materialClass->GetDisplayName();
    if (!displayName.IsEmpty() && displayName.CompareNoCase(className) == 0) return materialClass;
  }
  return nullptr;
}

CString MaterialDatabase::GetMaterialName(const CString& name) const {
  MaterialInterface* material = nullptr;
  // The argument may be a local name; the answer is the material's own name, or empty when nothing
  // matches.
  return LookupMaterial(name, material) ? material->GetName() : CString();
}

CString MaterialDatabase::GetFileTitleLower() const {
  CString title = mvuGetFileTitle(m_filePath, true, false, false);
  return title.MakeLower();
}

bool MaterialDatabase::ReadMaterialFile(const CString& path) {
  pugi::xml_document document;
  if (!LoadDocument(path, document)) return false;
  // Classifications are found at any depth, but materials only as direct children of their
  // classification. Property elements without a displayname attribute are skipped.
  const pugi::xpath_query classQuery("//classification");
  const pugi::xpath_query materialQuery("material");
  const pugi::xpath_query propertyQuery("physicalproperties/*[@displayname]");
  // This virtual call needs the derived part of the object, which is why the derived constructors
  // start the reading and the base constructor does not.
  const int32_t kind = GetKindValue();

  for (const pugi::xpath_node& classNode : SelectInOrder(document, classQuery)) {
    auto* materialClass = new MaterialClass(Attribute(classNode.node(), "name"), this);
    for (const pugi::xpath_node& materialNode : SelectInOrder(classNode.node(), materialQuery)) {
      auto* material = new Material(materialClass);
      material->SetName(Attribute(materialNode.node(), "name"));
      material->SetId(Attribute(materialNode.node(), "matid"));
      material->SetEnvData(IsTrueText(Attribute(materialNode.node(), "envdata")) ? 1 : 0);
      material->SetKind(kind);
      // Custom files may carry host ids, which mean nothing outside the host's own databases.
      if (kind == CustomMaterialDb) material->SetId(CString());
      for (const pugi::xpath_node& propertyNode : SelectInOrder(materialNode.node(), propertyQuery)) {
        const pugi::xml_node property = propertyNode.node();
        const CString value = Attribute(property, "value");
        // The element name is the key, so a repeated element overwrites the earlier one. The
        // number is the leading part of the text: "7850" gives 7850.0, while missing or
        // non-numeric text gives 0.
        material->SetProperty(CString::FromUtf8(property.name()),
                              MaterialProperty(Attribute(property, "displayname"), wcstod(value.GetString(), nullptr)));
      }
      materialClass->AddMaterial(material);
    }
    m_classes.push_back(materialClass);
  }
  return true;
}

bool MaterialDatabase::ReadLocalNames(const CString& path) {
  pugi::xml_document document;
  if (!LoadDocument(path, document)) return false;
  const pugi::xpath_query classQuery("//classification");
  const pugi::xpath_query materialQuery("material");

  const pugi::xpath_node_set classNodes = SelectInOrder(document, classQuery);
  // The shorter list sets the limit: with three classes read and two in this file, the third keeps
  // the local names it had. The same holds for the materials inside a class.
  for (size_t j = 0; j < classNodes.size() && j < m_classes.size(); ++j) {
    const CString localClassName = Attribute(classNodes[j].node(), "name");
    std::vector<MaterialInterface*>& materials = m_classes[j]->GetMaterials();
    const pugi::xpath_node_set materialNodes = SelectInOrder(classNodes[j].node(), materialQuery);
    for (size_t i = 0; i < materialNodes.size() && i < materials.size(); ++i) {
      // The local class name is stored on each material, so a class without materials cannot take
      // one.
      materials[i]->SetLocalClassName(localClassName);
      materials[i]->SetLocalName(Attribute(materialNodes[i].node(), "name"));
    }
  }
  return true;
}

void MaterialDatabase::ReadStandardFiles(const char16_t* englishFileName, const char16_t* localFileName) {
  const CString englishFolder = GetEnglishMaterialFolder();
  if (englishFolder.IsEmpty()) {
    ReportUnreadable(CString(englishFileName), "the add-in module folder is unknown");
    return;
  }
  // The result is not needed: if the English file fails during construction, there are no classes
  // and ReadLocalNames finds nothing to name.
  ReadMaterialFile(mrv::path::Combine(englishFolder, englishFileName));
  const CString localPath = mrv::path::Combine(mrv::path::Combine(m_secondText, u"mrvmaterials"), localFileName);
  // Local names are read only if the database was opened on the host's own file below the second
  // text's folder. For any other path the English data stands without them.
  if (mrv::path::IsSamePath(m_filePath, localPath)) ReadLocalNames(m_filePath);
}

CString MaterialDatabase::GetEnglishMaterialFolder() {
  // The override is asked first, so no loaded add-in module is needed while it is set.
  if (!g_englishFolderForTesting.IsEmpty()) return g_englishFolderForTesting;
  const CString moduleFolder = mvuGetModuleFolder(u"EstimatorPlugin.dll");
  if (moduleFolder.IsEmpty()) return CString();
  return mrv::path::Combine(moduleFolder, u"lang/english/mrvmaterials");
}

void MaterialDatabase::SetEnglishMaterialFolderForTesting(const CString& folder) { g_englishFolderForTesting = folder; }

}  // namespace Weldment
