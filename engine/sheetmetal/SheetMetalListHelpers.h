// Helpers over the sheet-metal body's lists: dropping what the model no longer has, refreshing and summing
// costs, writing kinded items and destroying items through their factories.
#pragma once

#include <cstdint>

#include "SheetMetalBodyInterface.h"
#include "mvuStreamWriter.h"

namespace Weldment {

// Through the cut-path factory's destroy of the path's kind; false, destroying nothing, when the kind is
// not registered.
bool DestroyCutPath(mvcCutPathInterface* cutPath);
// Paths and features whose host entities are gone are destroyed and leave the list.
void RemoveVanishedCutPaths(SheetMetalCutPathList& cutPaths);
void RemoveVanishedFeatures(SheetMetalFeatureList& features);
void DestroyFeatures(SheetMetalFeatureList& features);
void DestroyTemplateSetups(SheetMetalSetupList& setups);
void DestroyLocalSetups(SheetMetalSetupList& setups);
void RefreshCustomOperationCosts(CustomOperationList& operations);
void RefreshCutPaths(SheetMetalCutPathList& cutPaths);
// The user's cost where one is set (0 included), else the cut cost plus the extra cost.
double SumCutPathCosts(const SheetMetalCutPathList& cutPaths);

// Each item's kind (int32) followed by its record.
template <class List, class KindOf>
mvuStreamWriter& WriteKindedItems(const List& items, mvuStreamWriter& writer, KindOf kindOf) {
  for (auto* item : items) {
    writer << static_cast<int32_t>(kindOf(*item));
    item->Write(writer);
  }
  return writer;
}

}  // namespace Weldment
