// The kinds the machining tree's hole rows answer from GetNodeKind, and the folder kinds they drop on.
#pragma once

namespace Weldment::Machining {

inline constexpr int kPatternedHoleItem = 32;
inline constexpr int kPatternedHoleSubFeatureItem = 33;
inline constexpr int kHoleFeatureItem = 40;
inline constexpr int kHoleDrillOperationItem = 41;
inline constexpr int kHoleCDrillOperationItem = 42;
inline constexpr int kHoleTappingOperationItem = 43;
inline constexpr int kHoleOperationsFolder = 46;
inline constexpr int kMillOperationsFolder = 48;
inline constexpr int kNoCostAssignedFolder = 50;
inline constexpr int kHoleAdditionalOperationItem = 87;

}  // namespace Weldment::Machining
