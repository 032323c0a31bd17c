// The keys of the engine's keyed factories. Their values are stored in costing documents, so they never
// change; scoped so that the enumerators do not clash with the classes they name.
#pragma once

#include <cstdint>

namespace Weldment {

// The class kind of a costed body. 2 is the costing kind of a body with a user-entered cost and has no
// class of its own.
enum class BodyTypeEnum : int32_t {
  SheetMetalBody = 0,
  MachiningBody = 1,
  CustomCostBody = 2,
  WeldmentBody = 3,
  PlasticBody = 4,
  CastingBody = 5,
  AdditiveManufacturingBody = 6,
};

// What a custom operation is priced on. The assembly operation (10) is made by its owner, never by the
// factory.
enum class CustomOperationSelectionEnum : int32_t {
  Part = 0,
  Weight = 1,
  Face = 2,
  Edge = 3,
  Stroke = 4,
  Time = 5,
  Body = 6,
  Volume = 7,
  Component = 8,
  Assembly = 9,
  AssemblyOperation = 10,
};

enum class WeldFeatureTypeEnum : int32_t { CosmeticWeld = 0, FilletBead = 1 };

// Machined and sheet-metal feature kinds.
enum class mvmFeatureTypeEnum : int32_t {
  LibraryFeature = 1,
  Bend = 1,
  Hem = 2,
  Hole = 3,
  Punch = 3,
  PatternedHole = 4,
  Milling = 5,
  Groove = 7,
  EndProfile = 8,
  CutPath = 9,
  Facing = 10,
  Chamfer = 11,
  RemovalVolume = 12,
  Fillet = 13,
  MachinedBend = 14,
  MachinedHem = 15,
  EndCut = 17,
};

// Sheet-metal feature kinds: bends, hems and punches of the sheet-metal feature factory, cut paths of the
// cut-path factory. The stored records write the kind before each object.
enum class mvcFeatureTypeEnum : int32_t { Bend = 1, Hem = 2, Punch = 3, CutPath = 4 };

// Which fixed cost of the costing options a custom feature setup goes with.
enum class mvcCustomSetupTypeEnum : int32_t { Bend = 0, Hem = 1, LibraryFeature = 2 };

// The kind of a setup cost: what GetType answers and the key of the setup factories. 9 and 14 belong to
// no kind. The weld setup (19) goes through no factory; its weld feature makes and deletes it.
enum class mvcSetupCostTypeEnum : int32_t {
  LibraryFeatureSetup = 0,
  MillSetup = 1,
  HoleSetup = 2,
  FaceSetup = 3,
  TurnSetup = 4,
  ChamferSetup = 5,
  CutPathSetup = 6,
  LocalSetup = 7,
  SheetMetalFeatureSetup = 8,
  TemplateSetup = 10,
  CustomSetup = 11,
  VolumeSetup = 12,
  FilletSetup = 13,
  HemSetup = 15,
  BendSetup = 16,
  AdditiveSetup = 17,
  EndCutSetup = 18,
  WeldSetup = 19,
};

}  // namespace Weldment
