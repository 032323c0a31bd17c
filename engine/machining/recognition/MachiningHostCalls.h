// The host model and geometry calls of the machined body and its features beyond the model passes'
// (HostModelCalls.h): body copies and Booleans run on copies, temporary box bodies, the display of removal
// bodies, face queries, the library-feature undo record, saving and opening documents, and feature names,
// suppression and library data. Lengths in metres. Each takes counted references that may be null, gives
// back whatever it obtained, and answers a neutral value when the host does not answer.
#pragma once

#include <optional>
#include <vector>

#include "base/CString.h"
#include "com/SmartPtr.h"
#include "host/GeometryInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "mvuVec3d.h"

namespace Weldment {

// ---- bodies ----
CComPtr<Morvhost::IBody> CopyHostBody(Morvhost::IBody* body);
// Intersects copies of the two: a result means the bodies overlap.
bool HostBodiesIntersect(Morvhost::IBody* first, Morvhost::IBody* second);
// Cuts a copy of `tool` from a copy of `target`: the result bodies one by one (none when the cut failed).
std::vector<CComPtr<Morvhost::IBody>> CutHostBody(Morvhost::IBody* target, Morvhost::IBody* tool);
// A box from the modeller, not added to the model: base centre, axis, width, length, height.
CComPtr<Morvhost::IBody> CreateTemporaryBoxBody(Morvhost::IMorvApp* app, const mvuVec3d& baseCentre,
                                                const mvuVec3d& axis, double width, double length, double height);
// Shows a temporary body (a feature's removal body) in the body colour of the removal previews, or hides it.
void ShowRemovalBody(Morvhost::IModelDocument* model, Morvhost::IBody* body, bool show);

// ---- faces ----
// The host's face kind (the face analyses take kind 2); 0 when not answered.
long GetHostFaceKind(Morvhost::IFace2* face);
bool IsPlanarFace(Morvhost::IFace2* face);
bool IsCylindricalFace(Morvhost::IFace2* face);
std::optional<mvuVec3d> GetFaceNormal(Morvhost::IFace2* face);
bool AreSameFaces(Morvhost::IFace2* first, Morvhost::IFace2* second);
// No value when the host cannot tell (status -1) or the call fails.
std::optional<double> GetFacesDistance(Morvhost::IFace2* first, Morvhost::IFace2* second);
double GetHostFaceArea(Morvhost::IFace2* face);
bool GetHostFaceBox(Morvhost::IFace2* face, double (&box)[6]);

// ---- documents ----
// Opens the undo record that gathers the library-feature suppressions.
bool StartLibraryFeatureUndo(Morvhost::IModelDocument* model);
// Closes the record as "UndoSuppressLibraryFeatures" and undoes it; false when the host restored nothing,
// so that the caller unsuppresses the features itself.
bool UndoLibraryFeatureSuppression(Morvhost::IModelDocument* model);
bool SaveHostModelAs(Morvhost::IModelDocument* model, const CString& path);
// A part file opened without questions to the user; null when it cannot be opened.
CComPtr<Morvhost::IModelDocument> OpenPartSilently(Morvhost::IMorvApp* app, const CString& path);

// ---- features ----
CString GetHostFeatureName(Morvhost::IFeature* feature);
// Suppression state 0 suppresses, 2 unsuppresses; the host's answer is not used.
void SetHostFeatureSuppressed(Morvhost::IFeature* feature, bool suppressed);
CString GetLibraryFeaturePath(Morvhost::IFeature* feature);
// 1 when the host does not answer.
long GetLibraryFeatureInstanceCount(Morvhost::IFeature* feature);

}  // namespace Weldment
