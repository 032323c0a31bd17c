// The sheet-metal body's items grouped by name for its baseline and report.
#include "SheetMetalSnapshots.h"

#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "EngineAccessors.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyInterface.h"
#include "WeldmentPrj.h"
#include "mvcCutPathInterface.h"
#include "mvcFeatureInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuPathHelpers.h"
#include "mvuPictureCodecInterface.h"

#include "ui/draw/Gdiplus.h"

// After the platform headers: the C library's lock names would clash with the stream's.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Weldment {

namespace {

// Bends, hems and punches are priced by the template; any other sheet-metal feature only by a user cost.
bool IsTemplatePricedFeature(int32_t type) { return type >= 1 && type <= 3; }

// Finds the entry that stands under a name, or adds one. The kind is stored only when the entry is
// new, so when items of different kinds share a name, the first one added decides the kind and
// later ones only add to its figures.
SheetMetalCostEntry& SheetMetalEntryOf(SheetMetalCostEntryMap& entries, const CString& key, int32_t kind) {
  auto it = entries.find(key);
  if (it == entries.end()) {
    SheetMetalCostEntry entry;
    entry.kind = kind;
    it = entries.emplace(key, entry).first;
  }
  return it->second;
}

// The stored setup lists of a body; none for a body of another class.
void AddStoredSheetMetalSetups(SheetMetalBodyInterface& body, SheetMetalSetupCostMap& setupCosts, bool second) {
  auto* stored = dynamic_cast<SheetMetalBody*>(&body);
  if (!stored) return;
  // One call reads either the second template list or the other two, so the snapshot calls this
  // once with each flag to take in all three lists once.
  if (second) {
    AddCustomSetupCosts(stored->GetTemplateSetups2(), setupCosts);
  } else {
    AddCustomSetupCosts(stored->GetLocalSetups(), setupCosts);
    AddCustomSetupCosts(stored->GetTemplateSetups(), setupCosts);
  }
}

// The counts and amounts a custom operation of each kind adds to its entry.
void AddSheetMetalOperationCounts(CustomOperationInterface& operation, SheetMetalCostEntry& entry) {
  // Kinds 0, 2, 3 and 4 add to the count, kinds 1 and 5 to the amount. An operation that lacks the
  // interface of its kind adds neither, yet the caller still adds its cost to the total.
  switch (operation.GetKind()) {
    case 0:
      entry.count += 1;
      break;
    case 1:
      if (auto* weight = dynamic_cast<WeightCustomOperationInterface*>(&operation)) entry.amount += weight->GetWeight();
      break;
    case 2:
      if (auto* face = dynamic_cast<FaceCustomOperationInterface*>(&operation)) entry.count += face->GetEntityCount();
      break;
    case 3:
      if (auto* edge = dynamic_cast<EdgeCustomOperationInterface*>(&operation)) entry.count += edge->GetEntityCount();
      break;
    case 4:
      // Strokes count when there is at least one, otherwise the entities do: 4 strokes on 3
      // entities add 4, while 0 strokes on 3 entities add 3.
      if (auto* stroke = dynamic_cast<StrokeCustomOperationInterface*>(&operation))
        entry.count += stroke->GetStrokeCount() >= 1 ? stroke->GetStrokeCount() : stroke->GetEntityCount();
      break;
    case 5:
      if (auto* time = dynamic_cast<TimeCustomOperationInterface*>(&operation)) entry.amount += time->GetTimeMinutes();
      break;
    default:
      break;
  }
}

// A new file of the private temporary folder, refused when anything already stands at that name.
bool WriteNewSheetMetalPictureFile(const CString& path, const std::vector<BYTE>& bytes) {
  const int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t written = 0;
  // A write may take fewer bytes than asked, so each turn continues from what is already written.
  // An interrupted call is repeated; any other error, or a write of nothing, ends the loop and
  // shows below as a short count.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Closed before the result is judged, because close can still report a failed write, and so that
  // the descriptor is released on the failure path too.
  const bool closed = ::close(fd) == 0;
  if (written != bytes.size() || !closed) {
    ::unlink(path.ToUtf8().c_str());
    return false;
  }
  return true;
}

// True when there is no picture or it was written; the path is set only for a written picture.
bool SaveSheetMetalPicture(Gdiplus::Bitmap* picture, CString& path) {
  if (!picture) return true;
  mvuPictureCodecInterface* codec = mvuPictureCodecInterface::Installed();
  std::vector<BYTE> jpeg;
  if (!codec || !codec->EncodeJpeg(*picture, jpeg) || jpeg.empty()) return false;
  const CString file = mvuGetTempFileName(u"jpg");
  if (file.IsEmpty() || !WriteNewSheetMetalPictureFile(file, jpeg)) return false;
  path = file;
  if (WeldmentPrj* project = GetWeldmentPrj()) project->AddTemporaryFile(file);
  return true;
}

}  // namespace

// Adds to what the map already holds, so several lists can be summed by repeated calls: setups of
// 10 and 5 under one name give 15. Null and unnamed setups are passed over.
void AddCustomSetupCosts(const std::list<mvcSetupCostInterface*>& setups, SheetMetalSetupCostMap& setupCosts) {
  for (mvcSetupCostInterface* setup : setups) {
    if (!setup || setup->GetName().IsEmpty()) continue;
    setupCosts[setup->GetName()] += setup->GetCost();
  }
}

void AddCustomFeatureCounts(SheetMetalBodyInterface& body, SheetMetalCostEntryMap& customOperations) {
  for (mvcFeatureInterface* feature : body.GetFeatures()) {
    if (!feature || IsTemplatePricedFeature(feature->GetFeatureType()) || !feature->HasUserCost()) continue;
    const double userCost = feature->GetUserCost();
    // Written as a negated comparison so that a NaN is refused along with negative costs; a user
    // cost of zero is still counted.
    if (!(userCost >= 0.0)) continue;
    SheetMetalCostEntry& entry = SheetMetalEntryOf(customOperations, feature->GetName(), 0);
    entry.count += 1;
    entry.total += userCost;
  }
}

// Only adds to the containers it is given and never clears them, so a second call with the same
// ones would double the sums and counts.
void SnapshotSheetMetalBody(SheetMetalBodyInterface& body, SheetMetalSetupCostMap& setupCosts,
                            SheetMetalCountedCostMap& cuts, SheetMetalCountedCostMap& bendsAndHems,
                            SheetMetalCountedCostMap& punches, SheetMetalCostEntryMap& customOperations,
                            std::vector<CString>& noCostNames) {
  // Setups of one name are summed over every list. A custom operation's setups are added with the
  // operation below, once, rather than replacing the sum that stood under their name.
  SheetMetalSetupList groupSetups;
  AddCustomSetupCosts(body.GetFeatureSetups(groupSetups), setupCosts);
  AddStoredSheetMetalSetups(body, setupCosts, true);
  AddStoredSheetMetalSetups(body, setupCosts, false);

  for (mvcFeatureInterface* feature : body.GetFeatures()) {
    if (!feature || feature->GetName().IsEmpty()) continue;
    const int32_t type = feature->GetFeatureType();
    const bool priced = IsTemplatePricedFeature(type) || feature->HasUserCost();
    // The negated test also sends a NaN cost to the names without cost.
    if (!priced || !(feature->GetCost() > 0.0)) {
      noCostNames.push_back(feature->GetName());
      continue;
    }
    // A feature outside kinds 1 to 3 that has a user cost gets no target here, because
    // AddCustomFeatureCounts enters it among the custom operations at the end; adding it here as
    // well would count it twice.
    SheetMetalCountedCostMap* target = type == 1 || type == 2 ? &bendsAndHems : type == 3 ? &punches : nullptr;
    if (!target) continue;
    SheetMetalCountedCost& entry = (*target)[feature->GetName()];
    entry.count += 1;
    entry.total += feature->GetCost();
  }

  for (mvcCutPathInterface* cutPath : body.GetCutPaths()) {
    if (!cutPath) continue;
    const double cost = cutPath->GetCost();
    if (!(cost > 0.0)) {
      noCostNames.push_back(cutPath->GetName());
      continue;
    }
    SheetMetalCountedCost& entry = cuts[cutPath->GetName()];
    entry.count += 1;
    entry.total += cost;
  }

  for (CustomOperationInterface* operation : body.GetCustomOperations()) {
    if (!operation) continue;
    // Taken before the description is checked, so an operation without a description still adds
    // its setup costs although it gets no entry.
    AddCustomSetupCosts(operation->GetSetupCosts(), setupCosts);
    const CString& description = operation->GetDescription();
    if (description.IsEmpty()) continue;
    SheetMetalCostEntry& entry = SheetMetalEntryOf(customOperations, description, operation->GetKind());
    AddSheetMetalOperationCounts(*operation, entry);
    entry.total += operation->GetCost();
  }

  for (CostCustomOperation* fixed : body.GetFixedCostOperations()) {
    if (!fixed) continue;
    const CString key = fixed->GetDisplayText();
    if (key.IsEmpty()) continue;
    // A fixed cost whose text equals a custom operation's description joins that entry and raises
    // its count by one, whatever the entry's kind.
    SheetMetalCostEntry& entry = SheetMetalEntryOf(customOperations, key, 0);
    entry.count += 1;
    entry.total += fixed->GetCost();
  }

  AddCustomFeatureCounts(body, customOperations);
}

bool SaveBaselinePictures(SheetMetalBaselineInterface& baseline, CString& foldedPath, CString& flattenedPath,
                          CString& nestingPath) {
  bool saved = SaveSheetMetalPicture(baseline.GetFoldedPicture(), foldedPath);
  // The save stands before the flag so that it runs even when an earlier picture failed; with the
  // flag first, the && would skip it.
  saved = SaveSheetMetalPicture(baseline.GetFlattenedPicture(), flattenedPath) && saved;
  // With any other nesting method the nesting path stays as the caller passed it and the result
  // depends on the first two pictures alone.
  if (baseline.GetNestingMethod() == 2) saved = SaveSheetMetalPicture(baseline.GetNestingPicture(), nestingPath) && saved;
  return saved;
}

}  // namespace Weldment
