// The machined body's feature lists: the per-kind readers and writers of the stored lists, the per-kind
// list operations (copy, reset, destroy, prune, recalculate, sums), removal by name, purging, custom
// operations, turning setup grouping, template usage, and the creation and relinking of features.
//
// Every feature goes through the factory of its kind, both ways; a list never holds a null feature. A
// stored list has no length, so a list that cannot be read to its end (a kind no factory makes, a count
// the stream cannot hold, a damaged record) ends the read with mvuReadError and the body keeps none of
// what that read made.
#include "MachiningBody.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "Chamfer.h"
#include "CostCustomOperation.h"
#include "CustomOperationInterface.h"
#include "EndProfileFeature.h"
#include "EngineFactories.h"
#include "FacingManagerInterface.h"
#include "Fillet.h"
#include "GrooveFeature.h"
#include "HostModelCalls.h"
#include "MachiningFeatureFactories.h"
#include "MachiningTemplateInterface.h"
#include "MachiningTexts.h"
#include "ModelInterface.h"
#include "mvmPatternedHoleInterface.h"
#include "SetupCostInfo.h"
#include "MorvaneFeatureManager.h"
#include "mvmEndCutFeature.h"
#include "mvmGeometricWrapper.h"
#include "mvmHoleFeature.h"
#include "mvmMillingFeature.h"
#include "mvmSetupCostFactories.h"
#include "mvmSetupGroup.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "ui/draw/Gdiplus.h"

namespace Weldment {

namespace {

// Engine text of the name of a new automatic setup group.
constexpr uint32_t kSetupGroupBaseText = 3092;

// Every stored element starts with its 32-bit kind: a count the stream cannot hold that many of is damage.
void CheckStoredCount(mvuStreamReader& reader, int count) {
  // The count is widened to 64 bits before it is multiplied. In 32 bits a count of 1073741824
  // times 4 would wrap to 0 and pass the check, and the read loop would start on it. A count of 0
  // asks for no bytes and gives an empty list. The test is only a lower bound, since the records
  // that follow the kinds need room as well, so a record can still fail later.
  if (count < 0 || !reader.HasBytes(static_cast<uint64_t>(count) * 4u)) throw mvuStreamReader::mvuReadError();
}

// Reads one stored list: the count, then per element its kind and the record of the feature `make` gives
// for that kind (null: the kind cannot be read, which is damage). What was read is appended to `target`
// only when the whole list read; otherwise every feature made here goes back through `destroy`.
template <class List, class Make, class Destroy>
void ReadStoredList(mvuStreamReader& reader, List& target, Make make, Destroy destroy) {
  int count = 0;
  reader >> count;
  CheckStoredCount(reader, count);
  // Elements are gathered in a list of their own, so target stays as it was until the last record
  // has been read.
  List read;
  try {
    for (int i = 0; i < count; ++i) {
      int storedKind = 0;
      reader >> storedKind;
      // The stored kind is handed to make, but several callers ignore it and create the one kind
      // their list holds. It has to be read even then, because the element's record starts right
      // after it.
      auto* feature = make(storedKind);
      if (!feature) throw mvuStreamReader::mvuReadError();
      // The feature joins the list before its record is read. If Read throws, the catch block
      // below finds the half-read feature in the list and destroys it with the others; in the
      // opposite order it would leak.
      read.push_back(feature);
      feature->Read(reader);
    }
  } catch (...) {
    for (auto* feature : read) destroy(feature);
    throw;
  }
  // splice moves the nodes instead of copying them and leaves read empty, so the features now
  // belong to target alone. They go behind whatever target already held.
  target.splice(target.end(), read);
}

// Writes the layout that ReadStoredList expects: the element count, then for each element its kind
// and its record. No end mark or record length is written, so each Read must consume exactly what
// the matching Write produced, or the next kind is taken from the wrong place.
template <class List>
void WriteStoredList(const List& list, mvuStreamWriter& writer) {
  writer << static_cast<int>(static_cast<int32_t>(list.size()));
  for (auto* feature : list) {
    writer << static_cast<int>(feature->GetFeatureType());
    feature->Write(writer);
  }
}

// A hole that a compound hole, a turning feature or a (split) hole pattern owns: stored and freed with its
// owner.
bool IsOwnedHole(mvmHoleInterface* hole) {
  // One of the three ties is enough to make a hole owned. Writing, copying, removal by name and
  // clearing all ask this one function, so they agree on who handles a hole. If one of them judged
  // differently, a hole could be stored twice, copied twice or freed twice.
  return hole->GetCompoundHole() != nullptr || hole->BelongsToEndProfile() || hole->GetPattern() != nullptr;
}

// The setup id a turning setup is grouped by: its machine, 0 (none) kept as -1 as the groups keep it.
int32_t GroupSetupId(const mvcSetupCostInterface* setup) {
  // Every search for a group must use this id and not the raw machine id: a setup with machine 0
  // would otherwise miss the group kept under -1 and get a new group each time.
  const int32_t id = setup->GetMachineId();
  return id == 0 ? -1 : id;
}

// The sort has to come first because std::unique drops only neighbours that are equal: 7, 3, 7
// becomes 3, 7, 7 and then 3, 7. The ids that were already in the vector are sorted and merged
// with the new ones.
void SortUnique(std::vector<int32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

// ---- Stored lists ----

bool MachiningBody::IsCostingCancelled() {
  // A body without a model counts as not cancelled, so pruning and purging then run to their end.
  // The loops ask this before each element, which lets a cancel take effect in the middle of a
  // list.
  ModelInterface* model = GetModel();
  return model && model->IsCancelRequested();
}

// Reads library features into the body's own list. Each is created for this body with the manager
// and counter of the read context and without a host feature; its stored state is loaded by the
// Read call that ReadStoredList makes next.
void MachiningBody::ReadLibraryFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmLibraryFeatureFactory::Instance();
  ReadStoredList(
      reader, libraryFeatures,
      [&](int) {
        CComPtr<IDispatch> noHostFeature;
        return factory.Create(mvmFeatureTypeEnum::LibraryFeature, this, context.featureManager,
                              context.featureCounter, noHostFeature);
      },
      [&](mvmLibFeatInterface* feature) { factory.Destroy(feature); });
}

// Only holes without an owner are expected in this list, because WriteFeatureLists leaves owned
// holes to the record of their owner. The id 0 and the null pointer are start values for a hole
// whose data comes from the stream.
void MachiningBody::ReadHoleFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmHoleFactory::Instance();
  ReadStoredList(
      reader, holes,
      [&](int) { return factory.Create(mvmFeatureTypeEnum::Hole, this, context.wrapper, 0, nullptr); },
      [&](mvmHoleInterface* feature) { factory.Destroy(feature); });
}

void MachiningBody::ReadFaceFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmFaceFactory::Instance();
  ReadStoredList(
      reader, faces,
      [&](int) {
        // The factory wants faces, a number and a stock side even for a facing that is about to be
        // read. An empty vector, 0.0 and the plus X side fill these places until the record is
        // read.
        std::vector<CComPtr<IDispatch>> noFaces;
        return factory.Create(mvmFeatureTypeEnum::Facing, this, context.facingManager, noFaces, 0.0,
                              StockSidePlusX);
      },
      [&](mvmFaceFeatInterface* feature) { factory.Destroy(feature); });
}

// Patterns are created with feature id 0 and the wrapper of the read context, then filled from
// their records. They form a list of their own beside the plain holes.
void MachiningBody::ReadPatternedHoles(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmPatternedHoleFactory::Instance();
  ReadStoredList(
      reader, patternedHoles,
      [&](int) { return factory.Create(mvmFeatureTypeEnum::PatternedHole, this, context.wrapper, 0); },
      [&](mvmPatternedHoleInterface* feature) { factory.Destroy(feature); });
}

void MachiningBody::ReadChamferFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmChamferFactory::Instance();
  ReadStoredList(
      reader, chamfers, [&](int) { return factory.Create(mvmFeatureTypeEnum::Chamfer, this, context.wrapper, 0); },
      [&](mvmChamferInterface* feature) { factory.Destroy(feature); });
}

// Unlike the readers of a single kind, this one passes the stored kind on to the factory. A number
// the cut path factory has no feature for gives null, which ReadStoredList treats as damage and
// answers with mvuReadError.
void MachiningBody::ReadCutPathFeatures(mvuStreamReader& reader, const FeatureReadContext&) {
  auto& factory = mvmCutPathFactory::Instance();
  ReadStoredList(
      reader, cutPaths,
      [&](int kind) {
        std::vector<CComPtr<Morvhost::IEdge>> noEdges;
        bool keepEdgeGeometry = false;
        return factory.Create(static_cast<mvmFeatureTypeEnum>(kind), this, noEdges, keepEdgeGeometry);
      },
      [&](mvmCutPathFeatInterface* feature) { factory.Destroy(feature); });
}

// Reads the milling features alone. One that works in hole mode still points at its own copy of
// the hole when this returns; ReadFeatureLists corrects that at its end, once all lists are in
// place.
void MachiningBody::ReadMillFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmMillFeatFactory::Instance();
  ReadStoredList(
      reader, millingFeatures,
      [&](int) { return factory.Create(mvmFeatureTypeEnum::Milling, this, context.wrapper, 0); },
      [&](mvmMillingFeatInterface* feature) { factory.Destroy(feature); });
}

// Grooves are created without a geometric wrapper, so the read context goes unused here, as it
// does for the end profiles below.
void MachiningBody::ReadGrooveFeatures(mvuStreamReader& reader, const FeatureReadContext&) {
  auto& factory = GrooveFeatFactory::Instance();
  ReadStoredList(
      reader, grooves, [&](int) { return factory.Create(mvmFeatureTypeEnum::Groove, this, nullptr, 0); },
      [&](GrooveFeatureInterface* feature) { factory.Destroy(feature); });
}

void MachiningBody::ReadEndProfileFeatures(mvuStreamReader& reader, const FeatureReadContext&) {
  auto& factory = EndProfileFeatFactory::Instance();
  ReadStoredList(
      reader, endProfiles, [&](int) { return factory.Create(mvmFeatureTypeEnum::EndProfile, this, nullptr, 0); },
      [&](EndProfileFeatureInterface* feature) { factory.Destroy(feature); });
}

// Reads into volumeFeatures only. The parked volume features of a body are a separate list that
// this does not touch.
void MachiningBody::ReadVolumeFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = VolumeFeatureFactory::Instance();
  ReadStoredList(
      reader, volumeFeatures,
      [&](int) { return factory.Create(mvmFeatureTypeEnum::RemovalVolume, this, context.wrapper); },
      [&](VolumeFeatureInterface* feature) { factory.Destroy(feature); });
}

void MachiningBody::ReadFilletFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = mvmFilletFactory::Instance();
  ReadStoredList(
      reader, fillets, [&](int) { return factory.Create(mvmFeatureTypeEnum::Fillet, this, context.wrapper, 0); },
      [&](mvmFilletInterface* feature) { factory.Destroy(feature); });
}

void MachiningBody::ReadOtherFeatures(mvuStreamReader& reader, const FeatureReadContext& context) {
  auto& factory = FeatureFactory::Instance();
  ReadStoredList(
      reader, formedFeatures,
      [&](int kind) {
        // This list mixes kinds, so the stored kind decides which feature is made. For the same
        // reason the destroy function below asks the feature for its kind: the factory needs it to
        // take the feature back.
        return factory.Create(static_cast<mvmFeatureTypeEnum>(kind), this, context.featureManager,
                              context.featureCounter, CComPtr<IDispatch>());
      },
      [&](mvmFeatureInterface* feature) { factory.Destroy(feature->GetFeatureType(), feature); });
}

// End cuts are part of neither WriteFeatureLists nor ReadFeatureLists. The caller places them in
// the stream itself and must call this at the point where the end cut list was written. On failure
// endCuts is left as it was, by way of ReadStoredList.
void MachiningBody::ReadEndCuts(mvuStreamReader& reader, mvmGeometricWrapper* wrapper) {
  auto& factory = mvmEndCutFeatureFactory::Instance();
  ReadStoredList(
      reader, endCuts, [&](int) { return factory.Create(mvmFeatureTypeEnum::EndCut, this, wrapper, 0); },
      [&](mvmEndCutFeatureInterface* feature) { factory.Destroy(feature); });
}

// Setups use the same layout as features: count, then type and record for each. The type comes
// from GetType here, where features answer GetFeatureType, which is why WriteStoredList does not
// serve for both.
void MachiningBody::WriteObjectList(const SetupCostList& list, mvuStreamWriter& writer) {
  writer << static_cast<int>(static_cast<int32_t>(list.size()));
  for (mvcSetupCostInterface* setup : list) {
    writer << static_cast<int>(setup->GetType());
    setup->Write(writer);
  }
}

void MachiningBody::WriteFeatureList(const LibraryFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const HoleFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const FaceFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const PatternedHoleList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const ChamferFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const FilletFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const CutPathFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const MillingFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const GrooveFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const EndProfileFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const VolumeFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const EndCutFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}
void MachiningBody::WriteFeatureList(const OtherFeatureList& list, mvuStreamWriter& writer) {
  WriteStoredList(list, writer);
}

// Writes the body's feature lists in one fixed order that ReadFeatureLists must follow step by
// step. Nothing in the stream names a list, so two lists swapped on one side only would be read as
// each other's records. All twelve lists are written whatever they hold; an empty one is just the
// count 0.
void MachiningBody::WriteFeatureLists(mvuStreamWriter& writer) {
  WriteFeatureList(libraryFeatures, writer);
  // Holes that a compound hole or a turning feature owns are stored inside their owner's record.
  HoleFeatureList ownHoles;
  // The filter copies pointers into a temporary list and leaves the body's list alone. With five
  // holes of which two belong to a pattern, the stored count is 3.
  std::copy_if(holes.begin(), holes.end(), std::back_inserter(ownHoles),
               [](mvmHoleInterface* hole) { return !IsOwnedHole(hole); });
  WriteFeatureList(ownHoles, writer);
  WriteFeatureList(faces, writer);
  WriteFeatureList(patternedHoles, writer);
  WriteFeatureList(chamfers, writer);
  WriteFeatureList(cutPaths, writer);
  WriteFeatureList(millingFeatures, writer);
  WriteFeatureList(grooves, writer);
  WriteFeatureList(endProfiles, writer);
  WriteFeatureList(volumeFeatures, writer);
  // The fillets come after the volume features: they were added to the record later.
  WriteFeatureList(fillets, writer);
  WriteFeatureList(formedFeatures, writer);
}

void MachiningBody::ReadFeatureLists(mvuStreamReader& reader, const FeatureReadContext& context) {
  // The lists are read into empty lists of the body, then the features the body had come back in front.
  // A read that fails leaves the body's lists as they were: what the failed read made is destroyed.
  LibraryFeatureList keptLibrary;
  // The remaining lists are set aside in the same way. Each kept list needs its swap below, a
  // restore on the failure path and another on the normal path; a list missing from one of these
  // would lose its features when the kept list goes out of scope.
  HoleFeatureList keptHoles;
  FaceFeatureList keptFaces;
  PatternedHoleList keptPatterns;
  ChamferFeatureList keptChamfers;
  CutPathFeatureList keptCutPaths;
  MillingFeatureList keptMilling;
  GrooveFeatureList keptGrooves;
  EndProfileFeatureList keptProfiles;
  VolumeFeatureList keptVolumes;
  FilletFeatureList keptFillets;
  OtherFeatureList keptFormed;
  // swap exchanges the contents without copying, so the body's lists are empty from here on. That
  // is what lets the catch block destroy a whole list and hit only features made by this read.
  keptLibrary.swap(libraryFeatures);
  keptHoles.swap(holes);
  keptFaces.swap(faces);
  keptPatterns.swap(patternedHoles);
  keptChamfers.swap(chamfers);
  keptCutPaths.swap(cutPaths);
  keptMilling.swap(millingFeatures);
  keptGrooves.swap(grooves);
  keptProfiles.swap(endProfiles);
  keptVolumes.swap(volumeFeatures);
  keptFillets.swap(fillets);
  keptFormed.swap(formedFeatures);
  // Puts the earlier features back at the front. A body that had two holes and read three ends
  // with five, its own two first. splice only relinks nodes, so the restore on the failure path
  // has no allocation that could fail halfway.
  auto restore = [&](auto& kept, auto& list) { list.splice(list.begin(), kept); };
  try {
    ReadLibraryFeatures(reader, context);
    ReadHoleFeatures(reader, context);
    ReadFaceFeatures(reader, context);
    ReadPatternedHoles(reader, context);
    ReadChamferFeatures(reader, context);
    // Cut paths and formed features came with version 7, fillets with version 4.
    const int version = reader.GetVersion();
    // The test keeps the stream in step for older records. In a version 5 record the milling count
    // follows the chamfers directly and there are no cut paths to read, while the fillets, present
    // since version 4, are read. The writer has no such tests, so its output matches what is read
    // for version 7 and up.
    if (version >= 7) ReadCutPathFeatures(reader, context);
    ReadMillFeatures(reader, context);
    ReadGrooveFeatures(reader, context);
    ReadEndProfileFeatures(reader, context);
    ReadVolumeFeatures(reader, context);
    if (version >= 4) ReadFilletFeatures(reader, context);
    if (version >= 7) ReadOtherFeatures(reader, context);
  } catch (...) {
    // The failing list has already destroyed its own part in ReadStoredList, so what remains here
    // are the lists that were read completely. They go in the reverse order of the read.
    DestroyFeatureList(formedFeatures);
    DestroyFeatureList(fillets);
    DestroyFeatureList(volumeFeatures);
    DestroyFeatureList(endProfiles);
    DestroyFeatureList(grooves);
    DestroyFeatureList(millingFeatures);
    DestroyFeatureList(cutPaths);
    DestroyFeatureList(chamfers);
    DestroyFeatureList(patternedHoles);
    // The faces go straight back to the factory and not through DestroyFacingFeature. That method
    // also removes the end cut of the same stock side from endCuts, and endCuts was not set aside:
    // a failed read would then take away an end cut the body had before.
    for (mvmFaceFeatInterface* face : faces) mvmFaceFactory::Instance().Destroy(face);
    faces.clear();
    DestroyFeatureList(holes);
    DestroyFeatureList(libraryFeatures);
    restore(keptLibrary, libraryFeatures);
    restore(keptHoles, holes);
    restore(keptFaces, faces);
    restore(keptPatterns, patternedHoles);
    restore(keptChamfers, chamfers);
    restore(keptCutPaths, cutPaths);
    restore(keptMilling, millingFeatures);
    restore(keptGrooves, grooves);
    restore(keptProfiles, endProfiles);
    restore(keptVolumes, volumeFeatures);
    restore(keptFillets, fillets);
    restore(keptFormed, formedFeatures);
    // The caller still learns of the failure; the lists have been put back before the exception
    // goes on.
    throw;
  }
  restore(keptLibrary, libraryFeatures);
  restore(keptHoles, holes);
  restore(keptFaces, faces);
  restore(keptPatterns, patternedHoles);
  restore(keptChamfers, chamfers);
  restore(keptCutPaths, cutPaths);
  restore(keptMilling, millingFeatures);
  restore(keptGrooves, grooves);
  restore(keptProfiles, endProfiles);
  restore(keptVolumes, volumeFeatures);
  restore(keptFillets, fillets);
  restore(keptFormed, formedFeatures);
  // Both closing steps wait until the kept features are back, because the relinking searches the
  // body's complete hole list. They are reached only when all lists were read.
  ListConvertedHoles();
  // A milling feature in hole mode read its own copy of the hole; it takes the body's hole instead.
  RelinkMilledHoles();
}

// ---- Copies ----

namespace {

// Copies each source feature through its kind's factory for the new body; a copy the factory refuses is
// left out and the rest goes on.
template <class Factory, class List, class... Args>
void CloneList(Factory& factory, const List& source, List& target, Args&&... args) {
  // The extra arguments are passed on as plain lvalues for every element and deliberately not
  // forwarded. A forwarded temporary could be moved from by the first copy and reach the second
  // one empty.
  for (auto* feature : source) {
    if (!feature) continue;
    if (auto* copy = factory.Clone(feature->GetFeatureType(), feature, args...)) target.push_back(copy);
  }
}

}  // namespace

// These overloads share one pattern: the copy is made for this body with this body's document
// wrapper, whatever body the source list comes from, and the id argument is -1. The copies are
// appended, so a target that already holds features keeps them.
void MachiningBody::CloneFeatureList(const PatternedHoleList& source, PatternedHoleList& target) {
  CloneList(mvmPatternedHoleFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}
void MachiningBody::CloneFeatureList(const ChamferFeatureList& source, ChamferFeatureList& target) {
  CloneList(mvmChamferFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}
void MachiningBody::CloneFeatureList(const FilletFeatureList& source, FilletFeatureList& target) {
  CloneList(mvmFilletFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}
// A milling copy made here may still point at its own copy of a hole. Whoever calls this overload
// alone must run RelinkMilledHoles afterwards, once the holes are in place, as CloneFeatureLists
// does.
void MachiningBody::CloneFeatureList(const MillingFeatureList& source, MillingFeatureList& target) {
  CloneList(mvmMillFeatFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}
void MachiningBody::CloneFeatureList(const GrooveFeatureList& source, GrooveFeatureList& target) {
  CloneList(GrooveFeatFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}
void MachiningBody::CloneFeatureList(const EndProfileFeatureList& source, EndProfileFeatureList& target) {
  CloneList(EndProfileFeatFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}
// End cuts are copied like the kinds above. Copying a face does not add an end cut to this list
// here, so the stock side cuts reach the new body through this overload.
void MachiningBody::CloneFeatureList(const EndCutFeatureList& source, EndCutFeatureList& target) {
  CloneList(mvmEndCutFeatureFactory::Instance(), source, target, this, GetDocumentWrapper(), -1L);
}

// Appends copies of all the feature lists of source to this body and empties nothing first, so a
// second call would add a second set. Setup groups, setups and custom operations are not copied
// here. The manager and counter handed to the copies are this body's own, not those of source.
void MachiningBody::CloneFeatureLists(const MachiningBody& source) {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  CComPtr<IDispatch> noHostFeature;
  CloneList(mvmLibraryFeatureFactory::Instance(), source.libraryFeatures, libraryFeatures, this,
            featureManager.get(), featureCounter.get(), noHostFeature);
  // A compound hole's or turning feature's own holes are copied with their owner.
  for (mvmHoleInterface* hole : source.holes) {
    // Without this test an owned hole would be copied once from the hole list and once more with
    // its owner.
    if (!hole || IsOwnedHole(hole)) continue;
    if (mvmHoleInterface* copy = mvmHoleFactory::Instance().Clone(hole->GetFeatureType(), hole, this, wrapper, -1L,
                                                                  nullptr))
      holes.push_back(copy);
  }
  std::vector<CComPtr<IDispatch>> noFaces;
  // A turned body's sides belong to the turning analysis, as when they were recognised.
  FacingManagerInterface* facing = GetDocumentFacingManager();
  // The turning analysis is used only if the body has one; otherwise the document's facing manager
  // stays in place, so facing is not replaced by null.
  if (source.stockType == 3)
    if (FacingManagerInterface* turning = GetTurningFaceAnalysis()) facing = turning;
  CloneList(mvmFaceFactory::Instance(), source.faces, faces, this, facing, noFaces, 0.0, StockSidePlusX);
  CloneFeatureList(source.patternedHoles, patternedHoles);
  CloneFeatureList(source.chamfers, chamfers);
  CloneFeatureList(source.fillets, fillets);
  std::vector<CComPtr<Morvhost::IEdge>> noEdges;
  bool keepEdgeGeometry = false;
  CloneList(mvmCutPathFactory::Instance(), source.cutPaths, cutPaths, this, noEdges, keepEdgeGeometry);
  CloneFeatureList(source.millingFeatures, millingFeatures);
  CloneFeatureList(source.grooves, grooves);
  CloneFeatureList(source.endProfiles, endProfiles);
  CloneList(VolumeFeatureFactory::Instance(), source.volumeFeatures, volumeFeatures, this, wrapper);
  // The formed features are copied with the manager and counter of this body and an empty host
  // feature. As in CloneList, a copy the factory refuses is left out and the loop goes on.
  for (mvmFeatureInterface* feature : source.formedFeatures) {
    if (!feature) continue;
    if (mvmFeatureInterface* copy = FeatureFactory::Instance().Clone(feature->GetFeatureType(), feature, this,
                                                                     featureManager.get(), featureCounter.get(),
                                                                     CComPtr<IDispatch>()))
      formedFeatures.push_back(copy);
  }
  CloneFeatureList(source.endCuts, endCuts);
  // This and the relinking come last because they work on the finished lists: the holes and the
  // milling features of this body must both be there.
  ListConvertedHoles();
  // A copied milling feature made its own copy of the hole it costs; it takes this body's hole instead.
  RelinkMilledHoles();
}

// ---- Reset, destroy, prune, recalculate, sums ----

void MachiningBody::ResetFeatureList(LibraryFeatureList& list, int32_t flags) {
  // The flags go unchanged to each feature, whose own Reset gives them their meaning. The list
  // keeps all its elements, and the same holds for the overloads below.
  for (auto* feature : list) feature->Reset(flags);
}
void MachiningBody::ResetFeatureList(HoleFeatureList& list, int32_t flags) {
  for (auto* feature : list) feature->Reset(flags);
}
void MachiningBody::ResetFeatureList(ChamferFeatureList& list, int32_t flags) {
  for (auto* feature : list) feature->Reset(flags);
}
void MachiningBody::ResetFeatureList(CutPathFeatureList& list, int32_t flags) {
  for (auto* feature : list) feature->Reset(flags);
}
void MachiningBody::ResetFeatureList(FilletFeatureList& list, int32_t flags) {
  for (auto* feature : list) feature->Reset(flags);
}
void MachiningBody::ResetFeatureList(EndCutFeatureList& list, int32_t flags) {
  for (auto* feature : list) feature->Reset(flags);
}

namespace {

// Returns each feature to its factory and then empties the list, so that no pointer to a destroyed
// feature is left in it. It serves the lists whose factory can take a feature back without being
// told its kind.
template <class Factory, class List>
void DestroyAll(Factory& factory, List& list) {
  for (auto* feature : list) factory.Destroy(feature);
  list.clear();
}

}  // namespace

void MachiningBody::DestroyFeatureList(LibraryFeatureList& list) { DestroyAll(mvmLibraryFeatureFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(HoleFeatureList& list) { DestroyAll(mvmHoleFactory::Instance(), list); }
// Destroying faces can shorten endCuts too, since each face takes the end cut of its stock side
// with it. The list of faces itself is not changed during the loop, only cleared after it.
void MachiningBody::DestroyFeatureList(FaceFeatureList& list) {
  for (mvmFaceFeatInterface* face : list) DestroyFacingFeature(face);
  list.clear();
}
void MachiningBody::DestroyFeatureList(PatternedHoleList& list) { DestroyAll(mvmPatternedHoleFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(ChamferFeatureList& list) { DestroyAll(mvmChamferFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(CutPathFeatureList& list) { DestroyAll(mvmCutPathFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(MillingFeatureList& list) { DestroyAll(mvmMillFeatFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(GrooveFeatureList& list) { DestroyAll(GrooveFeatFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(EndProfileFeatureList& list) { DestroyAll(EndProfileFeatFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(VolumeFeatureList& list) { DestroyAll(VolumeFeatureFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(FilletFeatureList& list) { DestroyAll(mvmFilletFactory::Instance(), list); }
void MachiningBody::DestroyFeatureList(OtherFeatureList& list) {
  // The kind has to be asked before the call, while the feature still exists, because this factory
  // handles several kinds.
  for (mvmFeatureInterface* feature : list) FeatureFactory::Instance().Destroy(feature->GetFeatureType(), feature);
  list.clear();
}
void MachiningBody::DestroyFeatureList(EndCutFeatureList& list) { DestroyAll(mvmEndCutFeatureFactory::Instance(), list); }
// Template setups and local setups share one list type but come from different factories. The
// compiler cannot tell the lists apart, so the caller must choose the method that fits:
// templateSetupCosts and templateSetupCosts2 here, localSetupCosts in the next one.
void MachiningBody::DestroyTemplateSetupCosts(SetupCostList& list) {
  for (mvcSetupCostInterface* setup : list) mvmTemplateSetupFactory::Instance().Destroy(setup);
  list.clear();
}
void MachiningBody::DestroyLocalSetupCosts(SetupCostList& list) {
  for (mvcSetupCostInterface* setup : list) mvmLocalSetupFactory::Instance().Destroy(setup);
  list.clear();
}

// Destroys one facing together with its stock side end cut and returns what the face factory
// answers. It does not take the face out of the body's face list; the callers do that by clearing
// the list or erasing the element.
bool MachiningBody::DestroyFacingFeature(mvmFaceFeatInterface* face) {
  // The end cut made for the facing's stock side goes with it (at most one): left behind it would stay
  // valid and priced, and a new face for that side would be priced beside it. An end cut made on the
  // stock's side carries the side as its feature id.
  if (const int32_t side = face ? face->GetStockSide() : -1; side >= 0) {
    for (auto it = endCuts.begin(); it != endCuts.end(); ++it) {
      auto* cut = dynamic_cast<mvmEndCutFeature*>(*it);
      // Three things must agree: the concrete class, a cut made on the stock's side, and the id.
      // For a facing on side 2, a stock side cut with id 2 goes, while an ordinary end cut that
      // also has the id 2 stays, because its id does not mean a side.
      if (!cut || !cut->IsStockSideCut() || cut->GetFeatureId() != side) continue;
      // The pointer is saved before the erase, which makes the iterator invalid. The break then
      // leaves the loop before the iterator could be advanced.
      mvmEndCutFeatureInterface* gone = *it;
      endCuts.erase(it);
      mvmEndCutFeatureFactory::Instance().Destroy(gone);
      break;
    }
  }
  return mvmFaceFactory::Instance().Destroy(face);
}

namespace {

// The default test of a prune does more than ask: it binds the feature to the host again. A
// feature that survives has therefore been rebound, and a cancelled prune leaves the later ones
// with their former binding.
struct RebindsHost {
  template <class Feature>
  bool operator()(Feature* feature) const { return feature->RebindHost(); }
};
// Only the state 0 counts as gone. Any other answer of GetValidity, such as the 2 that
// PurgeMillFeatures treats as moved, keeps the feature in the list.
struct IsValid {
  bool operator()(const mvmFeatureInterface* feature) const { return feature->GetValidity() != 0; }
};

// Walks the list once: a feature still there (by default: bound to its host again) stays, any other goes
// through `destroy`. The walk stops at once when `cancelled` answers true, leaving the rest as it is.
template <class List, class Cancelled, class Destroy, class StillThere = RebindsHost>
void PruneList(List& list, Cancelled cancelled, Destroy destroy, StillThere stillThere = {}) {
  for (auto it = list.begin(); it != list.end();) {
    // The question comes before the element is touched, so at a cancel each element is either
    // fully handled or not handled at all.
    if (cancelled()) return;
    if (stillThere(*it)) {
      ++it;
    } else {
      // The feature is destroyed while its node is still in the list, and erase then gives the
      // iterator to go on with. The destroy function must therefore not change this same list.
      destroy(*it);
      it = list.erase(it);
    }
  }
}

// The vector form: kept elements move down over the gaps in one pass (no erase in the middle).
template <class T, class Cancelled, class Destroy>
void PruneVector(std::vector<T*>& list, Cancelled cancelled, Destroy destroy) {
  // The elements before kept are settled, next is the one being tested, and kept is at most next,
  // so a write cannot run over an element not yet looked at. With A, B, C, D and B gone, A stays
  // at 0, C moves to 1, D to 2, and the size becomes 3.
  size_t kept = 0;
  size_t next = 0;
  for (; next < list.size(); ++next) {
    if (cancelled()) break;
    if (list[next]->RebindHost()) {
      list[kept++] = list[next];
    } else {
      destroy(list[next]);
    }
  }
  // After a cancel the untested rest is moved down too. Without this loop the resize would cut
  // these features off and nobody would own them. After a complete walk next is already at the end
  // and the loop does nothing.
  for (; next < list.size(); ++next) list[kept++] = list[next];
  list.resize(kept);
}

}  // namespace

// The prune of each kind differs only in the factory that takes back what is gone. Library
// features are tested by binding them to the host again.
void MachiningBody::PruneFeatureList(LibraryFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](mvmLibFeatInterface* f) { mvmLibraryFeatureFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(FaceFeatureList& list) {
  // A face that is no longer there takes its stock side end cut along. That changes endCuts, not
  // the list being walked, so the iterators of the prune stay valid.
  PruneList(list, [this] { return IsCostingCancelled(); }, [this](mvmFaceFeatInterface* f) { DestroyFacingFeature(f); });
}
void MachiningBody::PruneFeatureList(PatternedHoleList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](mvmPatternedHoleInterface* f) { mvmPatternedHoleFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(ChamferFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](mvmChamferInterface* f) { mvmChamferFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(FilletFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](mvmFilletInterface* f) { mvmFilletFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(GrooveFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](GrooveFeatureInterface* f) { GrooveFeatFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(EndProfileFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](EndProfileFeatureInterface* f) { EndProfileFeatFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(VolumeFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](VolumeFeatureInterface* f) { VolumeFeatureFactory::Instance().Destroy(f); });
}
// End cuts and the other kinds stay while valid: the prune does not bind them to the host again.
void MachiningBody::PruneFeatureList(EndCutFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](mvmEndCutFeatureInterface* f) { mvmEndCutFeatureFactory::Instance().Destroy(f); }, IsValid{});
}
void MachiningBody::PruneFeatureList(OtherFeatureList& list) {
  PruneList(list, [this] { return IsCostingCancelled(); },
            [](mvmFeatureInterface* f) { FeatureFactory::Instance().Destroy(f->GetFeatureType(), f); }, IsValid{});
}
// The vector overloads serve features that were just created and are not in the body's lists yet.
// After a cancel the untested features stay in the vector, and the Create methods of this body
// then take them over as they are.
void MachiningBody::PruneFeatureList(std::vector<mvmPatternedHoleInterface*>& list) {
  PruneVector(list, [this] { return IsCostingCancelled(); },
              [](mvmPatternedHoleInterface* f) { mvmPatternedHoleFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(std::vector<mvmHoleInterface*>& list) {
  PruneVector(list, [this] { return IsCostingCancelled(); },
              [](mvmHoleInterface* f) { mvmHoleFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(std::vector<mvmChamferInterface*>& list) {
  PruneVector(list, [this] { return IsCostingCancelled(); },
              [](mvmChamferInterface* f) { mvmChamferFactory::Instance().Destroy(f); });
}
void MachiningBody::PruneFeatureList(std::vector<mvmMillingFeatInterface*>& list) {
  PruneVector(list, [this] { return IsCostingCancelled(); },
              [](mvmMillingFeatInterface* f) { mvmMillFeatFactory::Instance().Destroy(f); });
}

// All library features are refreshed from the template, without asking whether they are included,
// unlike the holes and fillets below.
void MachiningBody::RecalculateFeatureList(LibraryFeatureList& list) {
  for (auto* feature : list) feature->RefreshFromTemplate();
}
// A hole or fillet left out of costing keeps its figures as they were.
void MachiningBody::RecalculateFeatureList(HoleFeatureList& list) {
  for (auto* feature : list) {
    if (feature->IsIncluded()) feature->RefreshFromTemplate();
  }
}
void MachiningBody::RecalculateFeatureList(FilletFeatureList& list) {
  for (auto* feature : list) {
    if (feature->IsIncluded()) feature->RefreshFromTemplate();
  }
}

namespace {

// The sum asks each feature on its own and applies no filter: a feature that takes no part has to
// answer 0 itself. An empty list gives 0.
template <class List>
double SumTimes(const List& list) {
  double total = 0.0;
  for (auto* feature : list) total += feature->GetTime();
  return total;
}

template <class List>
double SumCosts(const List& list) {
  double total = 0.0;
  for (auto* feature : list) total += feature->GetCost();
  return total;
}

}  // namespace

// Holes and milling features answer 0 for their time and cost while they take no part in costing.
double MachiningBody::SumFeatureTimes(const HoleFeatureList& list) { return SumTimes(list); }
double MachiningBody::SumFeatureTimes(const ChamferFeatureList& list) { return SumTimes(list); }
double MachiningBody::SumFeatureTimes(const CutPathFeatureList& list) { return SumTimes(list); }
double MachiningBody::SumFeatureTimes(const MillingFeatureList& list) { return SumTimes(list); }
double MachiningBody::SumFeatureTimes(const FilletFeatureList& list) { return SumTimes(list); }
double MachiningBody::SumFeatureTimes(const EndCutFeatureList& list) { return SumTimes(list); }
// The effective setup time and second time of every automatic group.
double MachiningBody::SumFeatureTimes(const SetupGroupList& list) {
  double total = 0.0;
  // Both parts are counted for each group: groups with 5 and 2 and with 3 and 1 give 11 in total.
  for (const mvmSetupGroup* group : list) total += group->GetSetupTime() + group->GetHandlingTime();
  return total;
}

double MachiningBody::SumFeatureCosts(const HoleFeatureList& list) { return SumCosts(list); }
double MachiningBody::SumFeatureCosts(const MillingFeatureList& list) { return SumCosts(list); }
double MachiningBody::SumFeatureCosts(const LibraryFeatureList& list) { return SumCosts(list); }
double MachiningBody::SumFeatureCosts(const ChamferFeatureList& list) { return SumCosts(list); }
double MachiningBody::SumFeatureCosts(const FilletFeatureList& list) { return SumCosts(list); }
double MachiningBody::SumFeatureCosts(const VolumeFeatureList& list) { return SumCosts(list); }
double MachiningBody::SumFeatureCosts(const CutPathFeatureList& list) { return SumCosts(list); }
// Custom operations are summed with a null test, which the feature sums do without because their
// lists hold no null.
double MachiningBody::SumFeatureCosts(const FixedCostOperationList& list) {
  double total = 0.0;
  for (const CostCustomOperationInterface* operation : list) {
    if (operation) total += operation->GetCost();
  }
  return total;
}

HoleFeatureList::iterator MachiningBody::FindHoleByName(HoleFeatureList::iterator first, HoleFeatureList::iterator last,
                                                        const CString& name) {
  // Upper and lower case make no difference, so "hole1" finds "Hole1". The first match in the
  // range wins, and last is returned when there is none. With a range as input, a caller can
  // continue the search behind an earlier match.
  return std::find_if(first, last, [&](mvmHoleInterface* hole) { return hole->GetName().CompareNoCase(name) == 0; });
}

void MachiningBody::UnlinkVolumeFeatures(VolumeFeatureList::iterator, VolumeFeatureList::iterator) {
  // Volume features link no milling feature until removal volumes are built.
}

// ---- Removal by name, purging ----

namespace {

// Does the same search over a whole list and returns list.end() when nothing matches. The lambda
// is generic, so one template serves each list whose features have GetName.
template <class List>
auto FindByName(List& list, const CString& name) {
  return std::find_if(list.begin(), list.end(), [&](auto* feature) { return feature->GetName().CompareNoCase(name) == 0; });
}

}  // namespace

// Returns true when a feature of that kind and name was found and has left its list, false when
// there is none or the kind is not handled here. In each case the element is erased before it is
// destroyed, so the body's list does not hold a pointer to a destroyed feature. With resetOnly
// nothing is removed and the answer is that of ResetFeatureByName.
bool MachiningBody::RemoveFeatureByName(const CString& name, int32_t kind, bool resetOnly) {
  if (resetOnly) return ResetFeatureByName(name, kind);
  switch (static_cast<mvmFeatureTypeEnum>(kind)) {
    case mvmFeatureTypeEnum::Hole: {
      auto it = FindHoleByName(holes.begin(), holes.end(), name);
      if (it == holes.end()) return false;
      mvmHoleInterface* hole = *it;
      holes.erase(it);
      // A hole that a compound hole, an end profile or a pattern owns only leaves the list: its owner
      // destroys it.
      if (IsOwnedHole(hole)) return true;
      // Destroying the hole's setups takes them out of the body's setup groups.
      mvmHoleFactory::Instance().Destroy(hole);
      return true;
    }
    case mvmFeatureTypeEnum::PatternedHole: {
      auto it = std::find_if(patternedHoles.begin(), patternedHoles.end(), [&](mvmPatternedHoleInterface* pattern) {
        return pattern->GetName().CompareNoCase(name) == 0;
      });
      if (it == patternedHoles.end()) return false;
      mvmPatternedHoleInterface* pattern = *it;
      patternedHoles.erase(it);
      // The members are collected and untied while the pattern still exists; once it is destroyed,
      // it can no longer be asked for its holes.
      std::vector<mvmHoleInterface*> members;
      pattern->GetHoles(members);
      UntieHoles(members);
      mvmPatternedHoleFactory::Instance().Destroy(pattern);
      return true;
    }
    case mvmFeatureTypeEnum::Milling: {
      auto it = FindByName(millingFeatures, name);
      if (it == millingFeatures.end()) return false;
      mvmMillingFeatInterface* milling = *it;
      millingFeatures.erase(it);
      // The same feature may also stand in the list of converted milling features. It is taken out
      // there before it is destroyed; otherwise ClearAllFeatures would later find a pointer to a
      // feature that no longer exists.
      convertedMillingFeatures.remove(milling);
      mvmMillFeatFactory::Instance().Destroy(milling);
      return true;
    }
    case mvmFeatureTypeEnum::Groove: {
      auto it = FindByName(grooves, name);
      if (it == grooves.end()) return false;
      GrooveFeatureInterface* groove = *it;
      grooves.erase(it);
      // The setup groups only point at the groove's setups. They must let go of them before the
      // groove is destroyed, or the groups would keep pointers to setups that are gone. The end
      // profile below follows the same order.
      ForgetGroupedSetups(groove);
      GrooveFeatFactory::Instance().Destroy(groove);
      return true;
    }
    case mvmFeatureTypeEnum::EndProfile: {
      auto it = FindByName(endProfiles, name);
      if (it == endProfiles.end()) return false;
      EndProfileFeatureInterface* profile = *it;
      endProfiles.erase(it);
      ForgetGroupedSetups(profile);
      DestroyEndProfile(profile);
      return true;
    }
    case mvmFeatureTypeEnum::Chamfer: {
      auto it = FindByName(chamfers, name);
      if (it == chamfers.end()) return false;
      mvmChamferInterface* chamfer = *it;
      chamfers.erase(it);
      mvmChamferFactory::Instance().Destroy(chamfer);
      return true;
    }
    case mvmFeatureTypeEnum::Fillet: {
      auto it = FindByName(fillets, name);
      if (it == fillets.end()) return false;
      mvmFilletInterface* fillet = *it;
      fillets.erase(it);
      mvmFilletFactory::Instance().Destroy(fillet);
      return true;
    }
    // The caller gets false here just as for a name that was not found, so the answer does not
    // tell the two apart.
    default:
      // Face features and the other kinds are not removed by name.
      return false;
  }
}

// Resets the first feature with that name and leaves it in its list; true means one was found.
// Only the five kinds below are handled. Grooves and end profiles, which removal by name does
// handle, answer false here.
bool MachiningBody::ResetFeatureByName(const CString& name, int32_t kind) {
  switch (static_cast<mvmFeatureTypeEnum>(kind)) {
    case mvmFeatureTypeEnum::Hole: {
      auto it = FindHoleByName(holes.begin(), holes.end(), name);
      if (it == holes.end()) return false;
      (*it)->Reset(0);
      return true;
    }
    case mvmFeatureTypeEnum::PatternedHole: {
      auto it = std::find_if(patternedHoles.begin(), patternedHoles.end(), [&](mvmPatternedHoleInterface* pattern) {
        return pattern->GetName().CompareNoCase(name) == 0;
      });
      if (it == patternedHoles.end()) return false;
      (*it)->Reset(0);
      return true;
    }
    case mvmFeatureTypeEnum::Milling: {
      auto it = FindByName(millingFeatures, name);
      if (it == millingFeatures.end()) return false;
      (*it)->Reset(0);
      return true;
    }
    case mvmFeatureTypeEnum::Chamfer: {
      auto it = FindByName(chamfers, name);
      if (it == chamfers.end()) return false;
      (*it)->Reset(0);
      return true;
    }
    case mvmFeatureTypeEnum::Fillet: {
      auto it = FindByName(fillets, name);
      if (it == fillets.end()) return false;
      (*it)->Reset(0);
      return true;
    }
    default:
      return false;
  }
}

void MachiningBody::PurgeHoleFeatures(HoleFeatureList& list) {
  // Invalid holes are unlinked during the walk and destroyed after it.
  HoleFeatureList gone;
  for (auto it = list.begin(); it != list.end();) {
    // A cancel ends the walk with break and not with return: the holes unlinked so far are in gone
    // and must still be destroyed below, since the body's list no longer holds them.
    if (IsCostingCancelled()) break;
    if ((*it)->GetValidity() != 0) {
      ++it;
    } else {
      // The next position is taken before the splice. Afterwards the iterator belongs to gone, and
      // advancing it would walk on through the wrong list.
      auto next = std::next(it);
      gone.splice(gone.end(), list, it);
      it = next;
    }
  }
  for (mvmHoleInterface* hole : gone) mvmHoleFactory::Instance().Destroy(hole);
}

// Walks the milling features once and acts on their state: 0 is destroyed, 2 gets its setups
// placed again, and any other state leaves the feature as it is. A cancel stops the walk at once;
// since each feature is finished before the next one is looked at, nothing is left over to clean
// up.
void MachiningBody::PurgeMillFeatures(MillingFeatureList& list) {
  for (auto it = list.begin(); it != list.end();) {
    if (IsCostingCancelled()) return;
    mvmMillingFeatInterface* milling = *it;
    const int32_t state = milling->GetValidity();
    if (state == 0) {
      it = list.erase(it);
      // When the list being purged is the converted list itself, the erase above has already taken
      // the feature out. For any other list the second reference must go before the feature is
      // destroyed.
      if (&list != &convertedMillingFeatures) convertedMillingFeatures.remove(milling);
      mvmMillFeatFactory::Instance().Destroy(milling);
      continue;
    }
    if (state == 2) {
      // Moved: its setups are placed into the setup groups afresh.
      std::list<mvcSetupCostInterface*> setups;
      milling->GetSetups(setups);
      // The setups have to leave their former groups first; otherwise one could be listed in its
      // old group and in the new one as well.
      for (mvcSetupCostInterface* setup : setups) RemoveFeatureFromSetupGroups(setup);
      PlaceFeatureInSetupGroups(milling, false);
    }
    ++it;
  }
}

// ---- Custom operations and local setups ----

void MachiningBody::AddCustomOperation(CustomOperationInterface* operation) {
  // A null operation is ignored, so the loops over customOperations can use the pointers without a
  // test. From here on the body destroys the operation, through RemoveCustomOperation or
  // DestroyCustomOperations.
  if (operation) customOperations.push_back(operation);
}

bool MachiningBody::RemoveCustomOperation(CustomOperationInterface* operation) {
  if (!operation) return false;
  auto it = std::find(customOperations.begin(), customOperations.end(), operation);
  // Only the entry in the list depends on whether the body held the operation. The pointer must
  // not be used after the call in either case.
  if (it != customOperations.end()) customOperations.erase(it);
  // Also an operation the body does not hold goes back to its factory: the caller has given it up.
  return CustomOperationFactory::Instance().DestroyOperation(operation);
}

// The order inside the loop matters: a selection is resolved first, so that the setup costs are
// worked out from the entities the operation has now. Operations of other kinds go directly to the
// setup costs.
void MachiningBody::RecalculateCustomOperations() {
  for (CustomOperationInterface* operation : customOperations) {
    const auto kind = static_cast<CustomOperationSelectionEnum>(operation->GetKind());
    // Operations on faces, edges and strokes find their model entities again first.
    if (kind == CustomOperationSelectionEnum::Face || kind == CustomOperationSelectionEnum::Edge ||
        kind == CustomOperationSelectionEnum::Stroke)
      operation->ResolveSelection();
    operation->UpdateSetupCosts();
  }
}

void MachiningBody::DestroyCustomOperations() {
  for (CustomOperationInterface* operation : customOperations) CustomOperationFactory::Instance().DestroyOperation(operation);
  customOperations.clear();
}

void MachiningBody::RemoveLocalSetup(mvcSetupCostInterface* setup) {
  if (!setup) return;
  auto it = std::find(localSetupCosts.begin(), localSetupCosts.end(), setup);
  // A setup this body does not hold as a local one is left alone and stays with its owner. This
  // differs from RemoveCustomOperation, which also destroys an operation it did not find.
  if (it == localSetupCosts.end()) return;
  localSetupCosts.erase(it);
  mvmLocalSetupFactory::Instance().Destroy(setup);
}

// ---- Turning setup groups ----

void MachiningBody::GroupTurningSetups(int32_t hostTurningType, const std::list<mvcSetupCostInterface*>& setups) {
  // The turning types 4, 6 and 8 give side 1 and all others side 0. Side and setup id together
  // choose the group. For type 6 and setups with the machine ids 0, 12 and 0, the first opens a
  // group with id -1 on side 1, the second opens one with id 12, and the third, if it has no group
  // name, joins the first.
  const int32_t side = (hostTurningType == 4 || hostTurningType == 6 || hostTurningType == 8) ? 1 : 0;
  for (mvcSetupCostInterface* setup : setups) {
    if (!setup) continue;
    // A setup already grouped means this feature was grouped before: nothing of it is grouped twice.
    const bool grouped = std::any_of(setupGroups.begin(), setupGroups.end(),
                                     [&](mvmSetupGroup* group) { return group->ContainsSetup(setup); });
    // This returns from the whole method, not just from this turn of the loop, so setups later in
    // the list are not looked at either.
    if (grouped) return;
    const int32_t id = GroupSetupId(setup);
    // Only automatic groups are considered, so a setup is not put into a group that merely has the
    // same side and id but was not made automatically.
    auto found = std::find_if(setupGroups.begin(), setupGroups.end(), [&](mvmSetupGroup* group) {
      return group->IsAutomatic() && group->GetTurningSide() == side && group->GetSetupId() == id;
    });
    if (found == setupGroups.end()) {
      // The name comes from the body's own name source for setup groups, built on the engine's
      // text. The body owns the group through setupGroups, and ClearAllFeatures deletes it.
      auto* group = new mvmSetupGroup(setupGroupNames.NextName(LoadEngineText(kSetupGroupBaseText)), mvuVec3d(0, 0, 0),
                                      id, this, 1);
      group->SetAutomatic(true);
      group->SetTurningSide(side);
      group->AddSetup(setup);
      setupGroups.push_back(group);
    } else if (!setup->GetGroupName().IsEmpty()) {
      // A setup that already carries a group name goes to the group of that name and not to the
      // group found by side and id.
      AddFeatureToSetupGroup(setup->GetGroupName(), setup, true);
    } else {
      (*found)->AddSetup(setup);
    }
  }
}

// The turning type is asked from the concrete class, so a groove of another class is left
// ungrouped without an error. Calling this again for a groove that is already grouped changes
// nothing, because GroupTurningSetups stops at the first grouped setup.
void MachiningBody::GroupGrooveSetups(GrooveFeatureInterface* groove) {
  auto* concrete = dynamic_cast<GrooveFeature*>(groove);
  if (!concrete) return;
  std::list<mvcSetupCostInterface*> setups;
  groove->GetSetups(setups);
  GroupTurningSetups(concrete->GetHostTurningType(), setups);
}

void MachiningBody::GroupEndProfileSetups(EndProfileFeatureInterface* profile) {
  auto* concrete = dynamic_cast<EndProfileFeature*>(profile);
  if (!concrete) return;
  std::list<mvcSetupCostInterface*> setups;
  profile->GetSetups(setups);
  GroupTurningSetups(concrete->GetHostTurningType(), setups);
}

// Each group is asked to drop each setup, with no search for the group that holds it. This must
// run while the feature still has its setups, so before it is destroyed. The groups themselves
// stay, even one that loses its last setup.
void MachiningBody::ForgetGroupedSetups(mvmFeatureInterface* feature) {
  std::list<mvcSetupCostInterface*> setups;
  feature->GetSetups(setups);
  for (mvcSetupCostInterface* setup : setups) {
    for (mvmSetupGroup* group : setupGroups) group->RemoveSetup(setup);
  }
}

// ---- Clearing ----

void MachiningBody::ClearAllFeatures() {
  // The order of this method follows ownership: whatever only points at something else is emptied
  // or deleted before the thing it points at, and owned holes are left to their owners.
  DestroyFeatureList(libraryFeatures);
  // The owned holes leave the list without being destroyed: their owners destroy them.
  TakeOutOwnedHoles();
  // Because the owned holes were taken out just before, this destroys only the holes that belong
  // to the body directly. The patterns and end profiles, destroyed further down, still find their
  // own holes alive.
  DestroyFeatureList(holes);
  DestroyFeatureList(faces);
  DestroyFeatureList(patternedHoles);
  DestroyFeatureList(chamfers);
  DestroyFeatureList(cutPaths);
  cutPathHoles.clear();
  cutPathMillings.clear();
  // A converted milling feature is normally also in the milling list; one that is not is owned here.
  for (mvmMillingFeatInterface* milling : convertedMillingFeatures) {
    // The comparison needs the milling list while it is still filled. If that list were destroyed
    // and cleared first, no converted feature would be found in it, and the ones already destroyed
    // would be destroyed a second time.
    if (std::find(millingFeatures.begin(), millingFeatures.end(), milling) == millingFeatures.end())
      mvmMillFeatFactory::Instance().Destroy(milling);
  }
  convertedMillingFeatures.clear();
  DestroyFeatureList(millingFeatures);
  // The groups only point at the setups of the turning features: they go before the features.
  for (mvmSetupGroup* group : setupGroups) delete group;
  setupGroups.clear();
  DestroyFeatureList(grooves);
  DestroyFeatureList(endProfiles);
  DestroyFeatureList(volumeFeatures);
  // Volume features parked while the stock is plate are the body's too.
  DestroyFeatureList(parkedVolumeFeatures);
  DestroyFeatureList(fillets);
  DestroyFeatureList(formedFeatures);
  // Frees the end cuts that are left. Those made for a facing's stock side have already gone with
  // their faces above.
  DestroyFeatureList(endCuts);
  DestroyTemplateSetupCosts(templateSetupCosts);
  DestroyTemplateSetupCosts(templateSetupCosts2);
  DestroyLocalSetupCosts(localSetupCosts);
  for (mvmCustomSetupGroup* group : customSetupGroups2) Free(group);
  customSetupGroups2.clear();
  // The manager is cleared last, after the features that were created with it have been destroyed.
  // A body without a manager skips this step.
  if (featureManager) featureManager->Clear();
}

// Clears everything ClearAllFeatures clears and, in addition, the custom setup groups of the body
// and its two pictures, which that method leaves in place.
void MachiningBody::ClearAllFeaturesAndSetups() {
  ClearAllFeatures();
  for (mvmCustomSetupGroup* group : customSetupGroups) Free(group);
  customSetupGroups.clear();
  delete pictureA;
  delete pictureB;
  // With the pointers set to null, a second call deletes nothing again, since deleting a null
  // pointer has no effect.
  pictureA = nullptr;
  pictureB = nullptr;
}

// Moves the owned holes out of the body's list and returns them in their old order. The returned
// list holds plain pointers, so a caller may drop it, as ClearAllFeatures does, without destroying
// a hole. A caller that wants to keep them must put them back itself.
HoleFeatureList MachiningBody::TakeOutOwnedHoles() {
  HoleFeatureList owned;
  for (auto it = holes.begin(); it != holes.end();) {
    auto next = std::next(it);
    if (IsOwnedHole(*it)) owned.splice(owned.end(), holes, it);
    it = next;
  }
  return owned;
}

void MachiningBody::RelinkMilledHoles() {
  for (mvmMillingFeatInterface* feature : millingFeatures) {
    auto* milling = dynamic_cast<mvmMillingFeature*>(feature);
    if (!milling || !milling->GetHoleFeature()) continue;
    // The hole is matched by feature id, the one thing the milling feature's own copy and the
    // body's hole have in common here. The id is read from the copy before the copy is replaced.
    const int32_t id = milling->GetHoleFeature()->GetFeatureId();
    for (mvmHoleInterface* candidate : holes) {
      auto* hole = dynamic_cast<mvmHoleFeature*>(candidate);
      // Each hole of the list is asked to find the id, so the match can also be a hole that
      // FindHole reaches through the candidate. The first match ends the search for this milling
      // feature. If no hole answers, the feature keeps the hole it has.
      if (mvmHoleFeature* match = hole ? hole->FindHole(id) : nullptr) {
        milling->SetHoleFeature(match);
        break;
      }
    }
  }
}

// ---- Template usage ----

void MachiningBody::CollectTemplateUsage(MachiningUsedData& usage) {
  // Gathers the template rows the body uses into usage. The ids are added to what usage already
  // holds, and each list is sorted and freed of duplicates afterwards, so a row used by several
  // features is listed once.
  usage.material_id = stockMaterial.GetMaterialId();
  for (mvmCutPathFeatInterface* cutPath : cutPaths) usage.cut_operation_cost_ids.push_back(cutPath->GetCutOperationCostRowId());
  SortUnique(usage.cut_operation_cost_ids);
  // Facing passes are priced from milling rows, grooves and end profiles from turning rows.
  for (mvmFaceFeatInterface* face : faces) face->GetTemplateRowIds(usage.mill_operation_cost_ids);
  SortUnique(usage.mill_operation_cost_ids);
  for (GrooveFeatureInterface* groove : grooves) groove->GetTemplateRowIds(usage.turn_operation_cost_ids);
  for (EndProfileFeatureInterface* profile : endProfiles) profile->GetTemplateRowIds(usage.turn_operation_cost_ids);
  SortUnique(usage.turn_operation_cost_ids);
  for (CustomOperationInterface* operation : customOperations) {
    if (operation) usage.custom_operation_ids.push_back(operation->GetTemplateOperationId());
  }
  SortUnique(usage.custom_operation_ids);
  // No end cut row is added in this method; the ids that usage already brought along are only put
  // in order and freed of duplicates.
  SortUnique(usage.end_cut_operation_cost_ids);
}

// ---- Creation from the recognition ----

void MachiningBody::CreatePatternedHoles(const CString& baseName) {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  // Without a document wrapper there is nothing recognised to create from, and the lists stay as
  // they are.
  if (!wrapper) return;
  std::vector<mvmPatternedHoleInterface*> made;
  for (long id : wrapper->GetPendingHolePatterns()) {
    // The id from the wrapper ties the new pattern to the recognised geometry, where the readers
    // and copies pass 0 or -1 instead. A pattern the factory refuses is skipped.
    mvmPatternedHoleInterface* pattern =
        mvmPatternedHoleFactory::Instance().Create(mvmFeatureTypeEnum::PatternedHole, this, wrapper, id);
    if (!pattern) continue;
    pattern->SetName(featureNames.NextName(baseName));
    made.push_back(pattern);
  }
  // The new patterns are tested before they join the body, so one that cannot be bound to the host
  // does not get into patternedHoles.
  PruneFeatureList(made);
  patternedHoles.insert(patternedHoles.end(), made.begin(), made.end());
}

// Works in three steps: create a hole for each pending id, drop those that cannot be bound to the
// host, then name the rest and add them to the body.
void MachiningBody::CreateHoles(const CString& baseName) {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  if (!wrapper) return;
  std::vector<mvmHoleInterface*> made;
  for (long id : wrapper->GetPendingHoles()) {
    if (mvmHoleInterface* hole = mvmHoleFactory::Instance().Create(mvmFeatureTypeEnum::Hole, this, wrapper, id, nullptr))
      made.push_back(hole);
  }
  PruneFeatureList(made);
  for (mvmHoleInterface* hole : made) {
    // Names are given after the prune, so a hole that was dropped takes no name from featureNames.
    hole->SetHoleName(featureNames.NextName(baseName));
    holes.push_back(hole);
  }
}

void MachiningBody::CreateChamfersAndFillets(const CString& chamferBaseName, const CString& filletBaseName) {
  mvmGeometricWrapper* wrapper = GetDocumentWrapper();
  if (!wrapper) return;
  std::vector<mvmChamferInterface*> made;
  for (long id : wrapper->GetPendingChamfers()) {
    if (mvmChamferInterface* chamfer = mvmChamferFactory::Instance().Create(mvmFeatureTypeEnum::Chamfer, this, wrapper, id))
      made.push_back(chamfer);
  }
  // The chamfers are pruned and then named, in the same way as the holes.
  PruneFeatureList(made);
  for (mvmChamferInterface* chamfer : made) {
    chamfer->SetFeatureName(featureNames.NextName(chamferBaseName));
    chamfers.push_back(chamfer);
  }
  for (long id : wrapper->GetPendingFillets()) {
    mvmFilletInterface* fillet = mvmFilletFactory::Instance().Create(mvmFeatureTypeEnum::Fillet, this, wrapper, id);
    if (!fillet) continue;
    fillet->SetFeatureName(featureNames.NextName(filletBaseName));
    fillets.push_back(fillet);
  }
}

void MachiningBody::CreateLibraryFeatures() {
  // The entry is the feature manager's current one, so this has to be called while the walk stands
  // on the feature whose members are wanted.
  if (!featureManager || !featureManager->CurrentEntry()) return;
  std::vector<mvmLibFeatInterface*> made;
  for (FeatureMember& member : featureManager->CurrentEntry()->Members) {
    // Only members with key 3 become library features; the others are passed over.
    if (member.key != 3) continue;
    CComPtr<IDispatch> hostFeature;
    // A member without a feature leaves hostFeature null, and the library feature is created with
    // that null. CComPtr releases the reference at the end of each turn.
    if (member.feature) member.feature.QueryInterface(&hostFeature);
    if (mvmLibFeatInterface* feature = mvmLibraryFeatureFactory::Instance().Create(
            mvmFeatureTypeEnum::LibraryFeature, this, featureManager.get(), featureCounter.get(), hostFeature)) {
      libraryFeatures.push_back(feature);
      // The feature is also noted in made, so that the second loop claims host features only for
      // those created in this call and not for older entries of libraryFeatures.
      made.push_back(feature);
    }
  }
  // Each claims its host feature from the walk's pending members, so a later walk does not offer it again.
  for (mvmLibFeatInterface* feature : made) feature->ReclaimHostFeature();
}

// Sets the flags 1 to 10, 22 and 23 and leaves all others as they are, so a flag that was set
// before stays set.
void MachiningBody::MarkAllForRefresh() {
  for (int32_t kind = 1; kind <= 10; ++kind) refreshFlags[kind] = true;
  refreshFlags[23] = true;
  refreshFlags[22] = true;
}

void MachiningBody::StoreBodyGeometry() {
  // Without a host body the figures stored earlier stay as they were. HasBodyGeometryChanged
  // answers true in that state anyway.
  if (!hostBody) return;
  storedBodyVolume = GetBodyVolume(hostBody);
  long count = 0;
  // A count the host cannot give is stored as 0. If the next check does get a count, such as 6, it
  // differs from 0 and the body is reported as changed. The edge count below is handled in the
  // same way.
  storedFaceCount = SUCCEEDED(hostBody->GetFaceCount(&count)) ? static_cast<int32_t>(count) : 0;
  count = 0;
  storedEdgeCount = SUCCEEDED(hostBody->GetEdgeCount(&count)) ? static_cast<int32_t>(count) : 0;
}

// Compares the host body with the figures of the last StoreBodyGeometry. Whatever cannot be
// determined counts as a change. Equal volume and equal counts are taken as unchanged, so a change
// that keeps all three is not noticed here.
bool MachiningBody::HasBodyGeometryChanged() {
  if (!hostBody) return true;
  // The volume is computed anew each time, so a small difference is allowed. Stored 12.5 against
  // 12.500004 differs by 0.000004 and counts as equal; 12.50002 differs by 0.00002 and counts as a
  // change.
  if (std::fabs(storedBodyVolume - GetBodyVolume(hostBody)) > 1e-5) return true;
  long count = 0;
  if (FAILED(hostBody->GetFaceCount(&count)) || count != storedFaceCount) return true;
  count = 0;
  return FAILED(hostBody->GetEdgeCount(&count)) || count != storedEdgeCount;
}
// Complements CollectTemplateUsage with the rows of milling features, chamfers, fillets, holes,
// setups and library features. The milling rows go to ids in the order found; the rest goes into
// usage.
void MachiningBody::CollectTemplateIds(MachiningUsedData& usage, std::list<int32_t>& ids) {
  std::vector<int32_t> millRows;
  for (mvmMillingFeatInterface* feature : millingFeatures) feature->GetTemplateRowIds(millRows);
  for (mvmChamferInterface* chamfer : chamfers) {
    // A chamfer names just one row, and 0 stands for no row, so it is not passed on. The same test
    // is made for setups and library features below.
    if (const int32_t id = chamfer->GetMillCostRowId(); id != 0) millRows.push_back(id);
  }
  for (mvmFilletInterface* fillet : fillets) fillet->GetTemplateRowIds(millRows);
  ids.insert(ids.end(), millRows.begin(), millRows.end());
  for (mvmHoleInterface* hole : holes) hole->GetTemplateRowIds(usage.drill_operation_cost_ids);
  std::sort(usage.drill_operation_cost_ids.begin(), usage.drill_operation_cost_ids.end());
  for (const SetupCostList* list : {&templateSetupCosts, &templateSetupCosts2}) {
    for (mvcSetupCostInterface* setup : *list) {
      if (setup->GetSourceId() != 0) usage.setup_ids.push_back(setup->GetSourceId());
    }
  }
  // Sorted only, not freed of duplicates: two setups from the source row 5 leave 5 in the list
  // twice. The drill rows above are treated in the same way, while the library rows below are
  // listed once each.
  std::sort(usage.setup_ids.begin(), usage.setup_ids.end());
  for (mvmLibFeatInterface* feature : libraryFeatures) {
    if (const int32_t id = feature->GetTemplateRowId(); id != 0) usage.library_feature_ids.push_back(id);
  }
  SortUnique(usage.library_feature_ids);
}

// Adds a setup for each template row marked as always included. A row whose id is already among
// templateSetupCosts2 is skipped, so calling this again does not add it twice. Without a template
// or its setup rows nothing happens.
void MachiningBody::AddAlwaysIncludedTemplateSetups() {
  if (!machiningTemplate) return;
  auto rows = machiningTemplate->GetSetupCosts();
  if (!rows) return;
  // Each row is owned by the loop and freed at the end of its turn; a null row ends the reading.
  // Only the row's id is needed afterwards, to create the setup and to recognise it later through
  // GetSourceId.
  while (std::unique_ptr<SetupCostInfo> row = rows->GetNext()) {
    if (!row->always_include) continue;
    const bool held = std::any_of(templateSetupCosts2.begin(), templateSetupCosts2.end(),
                                  [&](mvcSetupCostInterface* setup) { return setup->GetSourceId() == row->id; });
    if (held) continue;
    if (mvcSetupCostInterface* setup =
            mvmTemplateSetupFactory::Instance().Create(mvcSetupCostTypeEnum::TemplateSetup, row->id, this))
      templateSetupCosts2.push_back(setup);
  }
}

}  // namespace Weldment
