// The list of the edit-operation box.
#include "OperationDefinitionList.h"

#include "UnitSystemInterface.h"
#include "mvuTextHelpers.h"

namespace Weldment {

namespace {

// Operation kind -> value kind of its template rate text.
int32_t RateValueKindOfOperationKind(int32_t kind) {
  // Indexed by operation kind: kind 0 formats with value kind 9, kind 4 with 10. Kinds outside 0
  // to 9 give -1, which makes FormatTemplateEntry show the description without a rate.
  static const int32_t kValueKinds[] = {9, 7, 8, 6, 10, 11, 5, 13, 16, 17};
  return kind >= 0 && kind <= 9 ? kValueKinds[kind] : -1;
}

CString FormatPlainNumber(const UnitSystemInterface* units, int32_t valueKind, double value) {
  if (units) return units->Format(valueKind, value, 2);
  return mvuFormatDouble(value, 2, true, -100000.0, 100000.0);
}

}  // namespace

// Rebuilds the list in the order templates, new-operation entry, document definitions. Each text
// is pushed together with its entry, so one index addresses both m_texts and m_entries; a push to
// one without the other would make Resolve return the wrong definition.
void OperationDefinitionList::Fill(TemplateReaderInterface<CustomOperationInfo>* rows,
                                   std::vector<CustomOperationInfo> documentDefinitions, const Settings& settings,
                                   const UnitSystemInterface* units) {
  m_templateDefinitions.clear();
  m_entries.clear();
  m_texts.clear();
  m_documentDefinitions = settings.alternateMode ? std::vector<CustomOperationInfo>() : std::move(documentDefinitions);

  if (rows) {
    CustomOperationInfo row;
    while (rows->ReadNext(row)) {
      // The kind is rewritten before the row is stored, so for an assembly both the displayed rate
      // and the definition handed out by Resolve carry kind 8 instead of 0.
      if (settings.owner == OwnerKind::Assembly) {
        if (row.type == 6) continue;
        if (row.type == 0) row.type = 8;
      } else if (row.type == 9) {
        continue;
      }
      if (settings.owner == OwnerKind::Body &&
          !AdmitsMaterialClass(row.material_class, settings.bodyMaterialClass, settings.anyMaterialText))
        continue;
      m_templateDefinitions.push_back(row);
    }
  }

  for (size_t i = 0; i < m_templateDefinitions.size(); ++i) {
    const CustomOperationInfo& row = m_templateDefinitions[i];
    // These three kinds show their rate with the unit symbol of the row's own unit type; the
    // others take a number format chosen by kind.
    const bool geometric = row.type == 2 || row.type == 3 || row.type == 7;
    m_texts.push_back(geometric ? FormatRateEntry(row.name, row.cost, row.unit_type, settings.rateShown, units)
                                : FormatTemplateEntry(row.name, row.cost, row.type, settings.rateShown, units));
    m_entries.push_back({Source::Template, i});
  }
  if (!settings.alternateMode) {
    m_texts.push_back(settings.newOperationText);
    m_entries.push_back({Source::NewOperation, 0});
  }
  for (size_t j = 0; j < m_documentDefinitions.size(); ++j) {
    // Skipping leaves j counting, so an entry's position can differ from its place in the list.
    // With two templates, the new-operation entry and document kinds 10 and 1, the second
    // definition is entry 3 with position 1.
    const CustomOperationInfo& definition = m_documentDefinitions[j];
    // Assembly operations are edited on their own page.
    if (definition.type == 10) continue;
    m_texts.push_back(FormatRateEntry(CString(u"> ") + definition.name, definition.cost, definition.unit_type,
                                      settings.rateShown, units));
    m_entries.push_back({Source::Document, j});
  }
}

// The returned pointer refers into this object's vectors, so it must not be kept across another
// Fill. An index out of range and the new-operation entry both give a default Resolved.
OperationDefinitionList::Resolved OperationDefinitionList::Resolve(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return {};
  const Entry& entry = m_entries[static_cast<size_t>(index)];
  switch (entry.source) {
    case Source::Template:
      return {&m_templateDefinitions[entry.position], false};
    case Source::Document:
      return {&m_documentDefinitions[entry.position], true};
    case Source::NewOperation:
      break;
  }
  return {};
}

bool OperationDefinitionList::IsNewOperationEntry(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_entries.size() &&
         m_entries[static_cast<size_t>(index)].source == Source::NewOperation;
}

// Searches the entries rather than the definitions, so a skipped definition is not found and the
// result can be passed to Resolve. Among equal names the first entry wins. The description is
// compared with the bare name, without the "> " prefix or rate suffix.
std::optional<int32_t> OperationDefinitionList::FindEntry(const CString& description, bool isDocument) const {
  const Source wanted = isDocument ? Source::Document : Source::Template;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& entry = m_entries[i];
    if (entry.source != wanted) continue;
    const CustomOperationInfo& definition =
        isDocument ? m_documentDefinitions[entry.position] : m_templateDefinitions[entry.position];
    if (definition.name == description) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

CString OperationDefinitionList::FormatTemplateEntry(const CString& description, double rate, int32_t kind,
                                                     bool rateShown, const UnitSystemInterface* units) {
  const int32_t valueKind = RateValueKindOfOperationKind(kind);
  if (valueKind < 0 || !rateShown) return description;
  return description + u" [" + FormatPlainNumber(units, valueKind, rate) + u"]";
}

// The number uses value kind 12 whatever the unit type, which affects only the symbol. Without a
// unit system the symbol is left out.
CString OperationDefinitionList::FormatRateEntry(const CString& description, double rate, int32_t unitType,
                                                 bool rateShown, const UnitSystemInterface* units) {
  if (!rateShown) return description;
  CString text = description + u" [" + FormatPlainNumber(units, 12, rate);
  if (units) text += CString(u" ") + units->GetRateUnitSymbol(7, unitType);
  return text + u"]";
}

CString OperationDefinitionList::StripValueSuffix(const CString& text) {
  const int bracket = text.Find(u'[');
  if (bracket < 0) return text;
  if (bracket == 0) return CString();
  // Also drops the space before the bracket: in "Cut [5.00]" the bracket is at 4, so Left(3) gives
  // "Cut". A document entry keeps its "> " prefix.
  return text.Left(bracket - 1);
}

bool OperationDefinitionList::AdmitsMaterialClass(const CString& classes, const CString& bodyClass,
                                                  const CString& anyMaterialText) {
  std::vector<CString> pieces;
  mvuSplitCommaList(classes, pieces);
  if (pieces.empty()) return true;
  const CString only = mvuTrimmed(pieces[0]);
  // The wildcard counts only when it stands alone: "0" admits any body, while "0,5" goes on to the
  // membership test, where a body without a class is refused.
  if (pieces.size() == 1 && (only == anyMaterialText || only == u"0")) return true;
  return !bodyClass.IsEmpty() && mvuCommaListHas(classes, bodyClass);
}

}  // namespace Weldment
