// The machined body's feature lists: the per-kind readers and writers of the stored lists, the per-kind
// list operations (copy, reset, destroy, prune, recalculate, sums), removal by name, purging, custom
// operations, turning setup grouping, template usage, and the creation and relinking of features.
#include "MachiningBody.h"

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

void MachiningBody::ReadLibraryFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadHoleFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadFaceFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadPatternedHoles(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadChamferFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadCutPathFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadMillFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadGrooveFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadEndProfileFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadVolumeFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadFilletFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadOtherFeatures(mvuStreamReader&, const FeatureReadContext&) {}
void MachiningBody::ReadEndCuts(mvuStreamReader&, mvmGeometricWrapper*) {}
void MachiningBody::WriteObjectList(const SetupCostList&, mvuStreamWriter&) {}

void MachiningBody::WriteFeatureList(const LibraryFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const HoleFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const FaceFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const PatternedHoleList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const ChamferFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const FilletFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const CutPathFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const MillingFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const GrooveFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const EndProfileFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const VolumeFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const EndCutFeatureList&, mvuStreamWriter&) {}
void MachiningBody::WriteFeatureList(const OtherFeatureList&, mvuStreamWriter&) {}

void MachiningBody::CloneFeatureList(const PatternedHoleList&, PatternedHoleList&) {}
void MachiningBody::CloneFeatureList(const ChamferFeatureList&, ChamferFeatureList&) {}
void MachiningBody::CloneFeatureList(const FilletFeatureList&, FilletFeatureList&) {}
void MachiningBody::CloneFeatureList(const MillingFeatureList&, MillingFeatureList&) {}
void MachiningBody::CloneFeatureList(const GrooveFeatureList&, GrooveFeatureList&) {}
void MachiningBody::CloneFeatureList(const EndProfileFeatureList&, EndProfileFeatureList&) {}
void MachiningBody::CloneFeatureList(const EndCutFeatureList&, EndCutFeatureList&) {}

void MachiningBody::ResetFeatureList(LibraryFeatureList&, int32_t) {}
void MachiningBody::ResetFeatureList(HoleFeatureList&, int32_t) {}
void MachiningBody::ResetFeatureList(ChamferFeatureList&, int32_t) {}
void MachiningBody::ResetFeatureList(CutPathFeatureList&, int32_t) {}
void MachiningBody::ResetFeatureList(FilletFeatureList&, int32_t) {}
void MachiningBody::ResetFeatureList(EndCutFeatureList&, int32_t) {}

void MachiningBody::DestroyFeatureList(LibraryFeatureList&) {}
void MachiningBody::DestroyFeatureList(HoleFeatureList&) {}
void MachiningBody::DestroyFeatureList(FaceFeatureList&) {}
void MachiningBody::DestroyFeatureList(PatternedHoleList&) {}
void MachiningBody::DestroyFeatureList(ChamferFeatureList&) {}
void MachiningBody::DestroyFeatureList(CutPathFeatureList&) {}
void MachiningBody::DestroyFeatureList(MillingFeatureList&) {}
void MachiningBody::DestroyFeatureList(GrooveFeatureList&) {}
void MachiningBody::DestroyFeatureList(EndProfileFeatureList&) {}
void MachiningBody::DestroyFeatureList(VolumeFeatureList&) {}
void MachiningBody::DestroyFeatureList(FilletFeatureList&) {}
void MachiningBody::DestroyFeatureList(OtherFeatureList&) {}
void MachiningBody::DestroyFeatureList(EndCutFeatureList&) {}
void MachiningBody::DestroyTemplateSetupCosts(SetupCostList&) {}
void MachiningBody::DestroyLocalSetupCosts(SetupCostList&) {}

void MachiningBody::PruneFeatureList(LibraryFeatureList&) {}
void MachiningBody::PruneFeatureList(FaceFeatureList&) {}
void MachiningBody::PruneFeatureList(PatternedHoleList&) {}
void MachiningBody::PruneFeatureList(ChamferFeatureList&) {}
void MachiningBody::PruneFeatureList(FilletFeatureList&) {}
void MachiningBody::PruneFeatureList(GrooveFeatureList&) {}
void MachiningBody::PruneFeatureList(EndProfileFeatureList&) {}
void MachiningBody::PruneFeatureList(VolumeFeatureList&) {}
void MachiningBody::PruneFeatureList(EndCutFeatureList&) {}
void MachiningBody::PruneFeatureList(OtherFeatureList&) {}
void MachiningBody::PruneFeatureList(std::vector<mvmPatternedHoleInterface*>&) {}
void MachiningBody::PruneFeatureList(std::vector<mvmHoleInterface*>&) {}
void MachiningBody::PruneFeatureList(std::vector<mvmChamferInterface*>&) {}
void MachiningBody::PruneFeatureList(std::vector<mvmMillingFeatInterface*>&) {}

void MachiningBody::RecalculateFeatureList(LibraryFeatureList&) {}
void MachiningBody::RecalculateFeatureList(HoleFeatureList&) {}
void MachiningBody::RecalculateFeatureList(FilletFeatureList&) {}

double MachiningBody::SumFeatureTimes(const HoleFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureTimes(const ChamferFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureTimes(const CutPathFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureTimes(const MillingFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureTimes(const FilletFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureTimes(const EndCutFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureTimes(const SetupGroupList&) { return 0.0; }

double MachiningBody::SumFeatureCosts(const HoleFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const MillingFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const LibraryFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const ChamferFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const FilletFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const VolumeFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const CutPathFeatureList&) { return 0.0; }
double MachiningBody::SumFeatureCosts(const FixedCostOperationList&) { return 0.0; }

bool MachiningBody::DestroyFacingFeature(mvmFaceFeatInterface*) { return false; }
HoleFeatureList::iterator MachiningBody::FindHoleByName(HoleFeatureList::iterator, HoleFeatureList::iterator last,
                                                        const CString&) {
  return last;
}
void MachiningBody::UnlinkVolumeFeatures(VolumeFeatureList::iterator, VolumeFeatureList::iterator) {}

bool MachiningBody::RemoveFeatureByName(const CString&, int32_t, bool) { return false; }
bool MachiningBody::ResetFeatureByName(const CString&, int32_t) { return false; }
void MachiningBody::PurgeHoleFeatures(HoleFeatureList&) {}
void MachiningBody::PurgeMillFeatures(MillingFeatureList&) {}
void MachiningBody::AddCustomOperation(CustomOperationInterface* operation) {
  if (operation) customOperations.push_back(operation);
}
bool MachiningBody::RemoveCustomOperation(CustomOperationInterface*) { return false; }
void MachiningBody::RecalculateCustomOperations() {}
void MachiningBody::DestroyCustomOperations() {}
void MachiningBody::RemoveLocalSetup(mvcSetupCostInterface*) {}
void MachiningBody::GroupGrooveSetups(GrooveFeatureInterface*) {}
void MachiningBody::GroupEndProfileSetups(EndProfileFeatureInterface*) {}
void MachiningBody::ClearAllFeaturesAndSetups() {}
void MachiningBody::CollectTemplateUsage(MachiningUsedData&) {}

void MachiningBody::CreatePatternedHoles(const CString&) {}
void MachiningBody::CreateHoles(const CString&) {}
void MachiningBody::CreateChamfersAndFillets(const CString&, const CString&) {}
void MachiningBody::CreateLibraryFeatures() {}
void MachiningBody::CloneFeatureLists(const MachiningBody&) {}
void MachiningBody::ClearAllFeatures() {}
HoleFeatureList MachiningBody::TakeOutOwnedHoles() { return {}; }
void MachiningBody::RelinkMilledHoles() {}
void MachiningBody::SaveCutPathSettings(CutPathFeatureList&) {}
void MachiningBody::RestoreCutPathSettings(const CutPathFeatureList&) {}
void MachiningBody::RemoveVolumeFeaturesOfBodies(const std::list<CString>&, bool) {}
void MachiningBody::MarkAllForRefresh() {}
void MachiningBody::StoreBodyGeometry() {}
bool MachiningBody::HasBodyGeometryChanged() { return false; }
bool MachiningBody::FindVolumeCandidates(VolumeFeatureList&, Morvhost::IBody*, std::set<CString>&, CString&,
                                         VolumeFeatureList&) {
  return false;
}
void MachiningBody::CollectTemplateIds(MachiningUsedData&, std::list<int32_t>&) {}
void MachiningBody::AddAlwaysIncludedTemplateSetups() {}

}  // namespace Weldment
