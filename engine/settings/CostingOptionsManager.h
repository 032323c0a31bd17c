// The costing option sets that bodies and documents carry instead of the user's registry set, keyed by
// the engine object they belong to (compared by address, never owned), and their document records.
#pragma once

#include <map>

#include "CostingOptions.h"

class mvuStreamWriter;
class mvuStreamReader;

namespace Weldment {

class BodyInterface;
class BaseModelInterface;

class CostingOptionsManager {
 public:
  CostingOptionsManager() = default;
  CostingOptionsManager(const CostingOptionsManager&) = delete;
  CostingOptionsManager& operator=(const CostingOptionsManager&) = delete;
  virtual ~CostingOptionsManager() = default;

  // False, storing nothing, when the body already has an equal set; a first entry is stored unchecked.
  bool SetBodyOptions(BodyInterface* body, CostingOptions options);
  // The stored set converted in place to the unit system; valid until the entry is removed or replaced.
  CostingOptions* GetBodyOptions(BodyInterface* body, int unitSystem);
  void RemoveBodyOptions(BodyInterface* body);
  // True when the document map was empty before the call.
  bool SetDocumentOptions(BaseModelInterface* document, CostingOptions options);
  CostingOptions* GetDocumentOptions(BaseModelInterface* document, int unitSystem);
  // Whether the document has a set, which stays in its own units.
  bool HasDocumentOptions(BaseModelInterface* document) const { return m_documentOptions.count(document) != 0; }
  void RemoveDocumentOptions(BaseModelInterface* document);

  void WriteBodyOptions(BodyInterface* body, mvuStreamWriter& writer) const;
  // Only streams above version 6 carry body sets.
  void ReadBodyOptions(BodyInterface* body, mvuStreamReader& reader);
  void WriteDocumentOptions(BaseModelInterface* document, mvuStreamWriter& writer) const;
  // Only streams of version 12 and later carry document sets.
  void ReadDocumentOptions(BaseModelInterface* document, mvuStreamReader& reader);

 protected:
  // The body's own current set, compared by SetBodyOptions: its entry here until bodies answer it.
  virtual const CostingOptionsInterface* CurrentBodyOptions(BodyInterface* body);

 private:
  std::map<BodyInterface*, CostingOptions> m_bodyOptions;
  std::map<BaseModelInterface*, CostingOptions> m_documentOptions;
};

}  // namespace Weldment
