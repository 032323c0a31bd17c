// The list of the edit-operation box: the template's custom operation rows this owner may use, the entry
// that switches to the new-operation box, and the document's own definitions ("> " in front). Every list
// entry remembers the record it shows, so two rows of one description, or a description holding "[",
// still lead to their own row instead of to the first one or to none.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "CustomOperationInfo.h"
#include "TemplateReaderInterface.h"

#include "base/CString.h"

class UnitSystemInterface;

namespace Weldment {

class OperationDefinitionList {
 public:
  enum class OwnerKind { Configuration, Body, Assembly };

  struct Settings {
    OwnerKind owner = OwnerKind::Configuration;
    // The body's material class: a row lists for it when its classes name it or name no class.
    CString bodyMaterialClass;
    // Template rows only; no document definitions and no switch entry.
    bool alternateMode = false;
    // The template's show-detailed-costing flag (true without a document).
    bool rateShown = true;
    CString newOperationText;  // the entry that switches to the new-operation box
    CString anyMaterialText;   // the material-class word that admits every class
  };

  struct Resolved {
    const CustomOperationInfo* definition = nullptr;
    bool isDocument = false;
  };

  // Reads the rows (may be null) and takes the document's definitions (in name order); builds the texts.
  void Fill(TemplateReaderInterface<CustomOperationInfo>* rows, std::vector<CustomOperationInfo> documentDefinitions,
            const Settings& settings, const UnitSystemInterface* units);

  const std::vector<CString>& Texts() const { return m_texts; }
  const std::vector<CustomOperationInfo>& TemplateDefinitions() const { return m_templateDefinitions; }
  const std::vector<CustomOperationInfo>& DocumentDefinitions() const { return m_documentDefinitions; }
  bool HasDefinitions() const { return !m_templateDefinitions.empty() || !m_documentDefinitions.empty(); }

  // The definition an entry shows; none for the switch entry, an index out of range or "none" (-1, 65535).
  Resolved Resolve(int32_t index) const;
  bool IsNewOperationEntry(int32_t index) const;
  // The entry of the first template row, or of the document definition, with that description.
  std::optional<int32_t> FindEntry(const CString& description, bool isDocument) const;

  // The entry texts.
  static CString FormatTemplateEntry(const CString& description, double rate, int32_t kind, bool rateShown,
                                     const UnitSystemInterface* units);
  static CString FormatRateEntry(const CString& description, double rate, int32_t unitType, bool rateShown,
                                 const UnitSystemInterface* units);
  // Everything from the blank before the first "[" on goes; a "[" in front leaves nothing.
  static CString StripValueSuffix(const CString& text);
  // Whether a template row's material classes admit the body's class.
  static bool AdmitsMaterialClass(const CString& classes, const CString& bodyClass, const CString& anyMaterialText);

 private:
  enum class Source { Template, NewOperation, Document };
  struct Entry {
    Source source;
    size_t position;
  };

  std::vector<CustomOperationInfo> m_templateDefinitions;
  std::vector<CustomOperationInfo> m_documentDefinitions;
  std::vector<Entry> m_entries;
  std::vector<CString> m_texts;
};

}  // namespace Weldment
