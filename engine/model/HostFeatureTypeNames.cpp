// The host's feature type names.
#include "HostFeatureTypeNames.h"

namespace Weldment {

// Supplies the feature type names as one shared table, built on the first call and handed out by
// const reference, so later calls copy nothing and the reference stays good until the program's
// statics are destroyed.
const std::array<CString, kHostFeatureTypeCount>& HostFeatureTypeNames() {
  // The array's size is fixed by kHostFeatureTypeCount: surplus names do not compile, while
  // missing ones leave empty strings at the end.
  static const std::array<CString, kHostFeatureTypeCount> names = {
      u"Chamfer",
      u"Fillet",
      u"Cavity",
      u"Draft",
      u"MirrorSolid",
      u"CirPattern",
      u"LPattern",
      u"MirrorPattern",
      u"Shell",
      u"Blend",
      u"BlendCut",
      u"Extrusion",
      u"Boss",
      u"Cut",
      u"ICE",
      u"RefCurve",
      u"Revolution",
      u"RevCut",
      u"Sweep",
      u"SweepCut",
      u"Stock",
      u"SurfCut",
      u"Thicken",
      u"ThickenCut",
      u"VarFillet",
      u"SketchHole",
      u"HoleWzd",
      u"Imported",
      u"BaseBody",
      u"DerivedLPattern",
      u"OneBend",
      u"RuledBend",
      u"SketchBend",
      u"UiBend",
      u"Hem",
      u"mvcPunchFeatureClass",
      u"LibraryFeature",
      u"FormToolInstance",
      u"CrossBreak",
      u"MacroFeature",
      u"SMWeldBead",
      u"SheetMetal",
      u"SweptBend",
      u"ToroidalBend",
      u"HoleSeries",
  };
  return names;
}

}  // namespace Weldment
