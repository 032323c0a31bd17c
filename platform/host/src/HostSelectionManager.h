// The selection of a document: objects in selection order with their marks.
#pragma once

#include "host/HostDocument.h"

namespace Morvhost {

class HostSelectionManager final : public HostObject<ISelectionManager> {
 public:
  explicit HostSelectionManager(HostDocument* document);

  HRESULT GetSelectedObjectCount(long mark, long* count) override;
  HRESULT GetSelectedObject(long index, long mark, IDispatch** object) override;
  HRESULT GetSelectedObjectType(long index, long mark, long* type) override;
  HRESULT GetSelectedObjectComponent(long index, long mark, IComponent** component) override;
  HRESULT GetSelectedObjects(VARIANT* objects) override;
  HRESULT CreateSelectionData(ISelectionData** data) override;
  HRESULT AddSelection(IDispatch* object, ISelectionData* data, VARIANT_BOOL* done) override;

 private:
  // The `index`th (from 1) selected item with `mark` (-1 = any), or null.
  HostDocument::SelectedItem* Item(long index, long mark);
};

}  // namespace Morvhost
