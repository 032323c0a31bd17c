// Per-body and per-document costing options: storage, the equality rule of a body's set, unit
// conversion on the way out and the presence-byte records with their version gates.
#include "CostingOptionsManager.h"

#include <utility>

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

namespace {

// Looks up the set and converts it where it lies in the map, so the conversion outlasts the call:
// a later write or equality test sees the units asked for last. The pointer leads into the map
// entry itself, and a key without an entry gives null.
template <class Key>
CostingOptions* FindConverted(std::map<Key*, CostingOptions>& map, Key* key, int unitSystem) {
  if (map.empty()) return nullptr;
  auto it = map.find(key);
  if (it == map.end()) return nullptr;
  ConvertOptionsUnits(it->second, unitSystem);
  return &it->second;
}

// Puts a flag ahead of the set, so the stream stays in step when the key has no entry: a lone
// false is written, and the read methods stop after it.
template <class Key>
void WritePresent(const std::map<Key*, CostingOptions>& map, Key* key, mvuStreamWriter& writer) {
  auto it = map.find(key);
  if (it == map.end()) {
    writer << false;
    return;
  }
  writer << true;
  it->second.Write(writer);
}

}  // namespace

const CostingOptionsInterface* CostingOptionsManager::CurrentBodyOptions(BodyInterface* body) {
  auto it = m_bodyOptions.find(body);
  return it == m_bodyOptions.end() ? nullptr : &it->second;
}

bool CostingOptionsManager::SetBodyOptions(BodyInterface* body, CostingOptions options) {
  // With an empty map or a null body the equality test is skipped and CurrentBodyOptions is not
  // asked; the set is then stored and the result is true.
  if (!m_bodyOptions.empty() && body) {
    const CostingOptionsInterface* current = CurrentBodyOptions(body);
    if (current && current->IsEqual(options)) return false;
  }
  m_bodyOptions[body] = std::move(options);
  return true;
}

CostingOptions* CostingOptionsManager::GetBodyOptions(BodyInterface* body, int unitSystem) {
  return FindConverted(m_bodyOptions, body, unitSystem);
}

void CostingOptionsManager::RemoveBodyOptions(BodyInterface* body) { m_bodyOptions.erase(body); }

bool CostingOptionsManager::SetDocumentOptions(BaseModelInterface* document, CostingOptions options) {
  // Must be taken before operator[] below adds an entry. It speaks of the whole map, not of this
  // document: with a set stored for A, the first set for B returns false.
  const bool wasEmpty = m_documentOptions.empty();
  m_documentOptions[document] = std::move(options);
  return wasEmpty;
}

CostingOptions* CostingOptionsManager::GetDocumentOptions(BaseModelInterface* document, int unitSystem) {
  return FindConverted(m_documentOptions, document, unitSystem);
}

void CostingOptionsManager::RemoveDocumentOptions(BaseModelInterface* document) { m_documentOptions.erase(document); }

void CostingOptionsManager::WriteBodyOptions(BodyInterface* body, mvuStreamWriter& writer) const {
  WritePresent(m_bodyOptions, body, writer);
}

void CostingOptionsManager::ReadBodyOptions(BodyInterface* body, mvuStreamReader& reader) {
  // Returns before touching the stream, because a version 6 record has no flag here and reading
  // one would eat the next field. Version 7 is the first read.
  if (reader.GetVersion() <= 6) return;
  bool present = false;
  reader >> present;
  if (!present) return;
  CostingOptions options;
  options.Read(reader);
  // Goes through the equality rule, so a set equal to the body's current one leaves the stored
  // entry as it is. A false flag above likewise leaves an earlier entry in place.
  SetBodyOptions(body, options);
}

void CostingOptionsManager::WriteDocumentOptions(BaseModelInterface* document, mvuStreamWriter& writer) const {
  WritePresent(m_documentOptions, document, writer);
}

void CostingOptionsManager::ReadDocumentOptions(BaseModelInterface* document, mvuStreamReader& reader) {
  if (reader.GetVersion() < 12) return;
  bool present = false;
  reader >> present;
  if (!present) return;
  CostingOptions options;
  options.Read(reader);
  SetDocumentOptions(document, options);
}

}  // namespace Weldment
