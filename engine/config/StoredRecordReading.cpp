// Pieces the configuration records of parts and assemblies share.
#include "StoredRecordReading.h"

#include <algorithm>
#include <vector>

#include "CustomOperations.h"
#include "EmbeddedTemplate.h"
#include "EngineFactories.h"
#include "WeldFeatureInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// A count read here can be used straight away to size a loop. The sign is tested first because the
// cast would turn -1 into a huge number, and the product is taken in 64 bits so it cannot wrap:
// with 8 bytes an entry, a count of 3 passes only while 24 bytes remain.
int ReadStoredCount(mvuStreamReader& reader, uint64_t entryBytes, const char16_t* what) {
  int count = 0;
  reader >> count;
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * entryBytes)) {
    CString problem;
    problem.Format(u"the %s count %d does not fit the stored data", what, count);
    CostingReadProblem::Throw(problem);
  }
  return count;
}

void ThrowUnknownStoredKind(const char16_t* what, int kind) {
  CString problem;
  problem.Format(u"unknown %s kind %d", what, kind);
  CostingReadProblem::Throw(problem);
}

// The caller owns the returned object, which has only been constructed: its stored record still
// has to be read into it.
CustomOperationInterface* MakeStoredCustomOperation(int kind, CostEntityInterface* owner) {
  // The assembly operation is no product of the factory: the owner's record makes it itself.
  CustomOperationInterface* operation =
      kind == static_cast<int>(CustomOperationSelectionEnum::AssemblyOperation)
          ? new AssemblyOperation(owner)
          : CustomOperationFactory::Instance().Create(static_cast<CustomOperationSelectionEnum>(kind), owner);
  // The throw does not return, so callers never receive null.
  if (!operation) ThrowUnknownStoredKind(u"custom operation", kind);
  return operation;
}

// The kind goes ahead of each record because a reader has to make the object with
// MakeStoredCustomOperation before that object can read its own data.
void WriteStoredCustomOperations(mvuStreamWriter& writer, const CustomOperations& operations) {
  writer << static_cast<int>(operations.size());
  for (CustomOperationInterface* operation : operations) {
    writer << static_cast<int>(operation->GetKind());
    operation->Write(writer);
  }
}

void WriteStoredWeldFeatures(mvuStreamWriter& writer, const WeldFeatureList& features) {
  writer << static_cast<int>(features.size());
  for (WeldFeatureInterface* feature : features) {
    writer << static_cast<int>(feature->GetKind()) << static_cast<int>(feature->GetHostFeatureId());
    feature->Write(writer);
  }
}

void ReadStoredWeldFeatures(mvuStreamReader& reader, CostEntityInterface* owner, WeldFeatureList& into) {
  // Each entry holds at least its kind and host feature id.
  const int count = ReadStoredCount(reader, 8, u"weld feature");
  for (int i = 0; i < count; ++i) {
    // Both values are read before the factory is asked, since the host feature id is a constructor
    // argument of the feature.
    int kind = -1;
    int hostFeatureId = 0;
    reader >> kind >> hostFeatureId;
    WeldFeatureInterface* feature =
        WeldFeatureFactory::Instance().Create(static_cast<WeldFeatureTypeEnum>(kind), owner, hostFeatureId);
    if (!feature) ThrowUnknownStoredKind(u"weld feature", kind);
    // Listed before its record is read: if Read throws, the new feature is already in the caller's
    // list and is not lost.
    into.push_back(feature);
    feature->Read(reader);
  }
}

void AddWeldFeatureRows(const WeldFeatureList& features, WeldmentUsedData& used) {
  for (WeldFeatureInterface* feature : features) {
    std::vector<int32_t>& ids = feature->GetKind() == static_cast<int32_t>(WeldFeatureTypeEnum::CosmeticWeld)
                                    ? used.weld_bead_ids
                                    : used.fillet_bead_cost_ids;
    const std::vector<int32_t> rows = feature->GetTemplateRowIds();
    ids.insert(ids.end(), rows.begin(), rows.end());
  }
  // std::unique drops only neighbouring repeats, so each list is sorted first. Rows already in
  // `used` take part too: 5, 3 joined by another 3 ends as 3, 5.
  for (std::vector<int32_t>* ids : {&used.weld_bead_ids, &used.fillet_bead_cost_ids}) {
    std::sort(ids->begin(), ids->end());
    ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
  }
}

}  // namespace Weldment
