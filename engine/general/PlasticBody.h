// The costed body of a plastic-molded part (body factory key 4): the molded body, with the molded data a
// newly chosen template gives from its plastic stock rows.
#pragma once

#include "MoldedBody.h"

namespace Weldment {

class MRV_EXPORT_CLASS PlasticBody : public MoldedBody {
 public:
  PlasticBody(ConfigInterface* configuration, const mvuPersistentID& id);
  PlasticBody(const PlasticBody& source, ConfigInterface* configuration, const mvuPersistentID& id);

  // Registers the body with BodyFactory under key 4; the first registration of the key wins.
  static bool Register();

  int32_t GetClassKind() override { return 4; }
  // Back from a user-entered total to the body's own kind; the total override goes.
  void ResetKind() override;
  void UseCalculatedCost() override { ResetKind(); }
  bool IsSameBody(BodyInterface* other) override;
  CString* GetStockTypeText(CString* out) override;
  void TakeMoldedDataFromTemplate() override;
};

}  // namespace Weldment
