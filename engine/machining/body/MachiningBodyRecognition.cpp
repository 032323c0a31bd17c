// The machined body's analysis and recognition pass: the stock fitted around the host body, the host's
// machining feature recognition, and the steps that turn recognised ids into named features of every kind.
#include "MachiningBody.h"

namespace Weldment {

void MachiningBody::AnalyseBody(bool) {}
void MachiningBody::AnalyseVolumeBody(bool, FacingManagerInterface*) {}
void MachiningBody::CheckCustomStockBody(bool& ok) { ok = false; }
void MachiningBody::AddFaceFeature(int32_t) {}
void MachiningBody::RecognizeFeatures() {}
void MachiningBody::RefreshFeatureLists() {}
void MachiningBody::LoadFeatureBaseNames(CString&, CString&, CString&, CString&, CString&, CString&, CString&,
                                         CString&, CString&, CString&, CString&, CString&, CString&, CString&) {}
void MachiningBody::CreateSheetMetalFeatures() {}
void MachiningBody::RecognizeMillingFeatures(const CString&, const CString&) {}
void MachiningBody::RecognizeTurningFeatures(const CString&, const CString&, const CString&, const CString&,
                                             const CString&) {}
void MachiningBody::UpdateVolumeFeatures() {}
void MachiningBody::ClearFeatures() {}

}  // namespace Weldment
