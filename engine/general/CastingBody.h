// The costed body of a cast part (body factory key 5): the molded body, with the molded data a
// newly chosen template gives from its casting stock rows.
#pragma once

#include "MoldedBody.h"

namespace Weldment {

class MRV_EXPORT_CLASS CastingBody : public MoldedBody {
 public:
  CastingBody(ConfigInterface* configuration, const mvuPersistentID& id);
  CastingBody(const CastingBody& source, ConfigInterface* configuration, const mvuPersistentID& id);

  // Registers the body with BodyFactory under key 5; the first registration of the key wins.
  static bool Register();

  int32_t GetClassKind() override { return 5; }
  // Back from a user-entered total to the body's own kind; the total override goes.
  void ResetKind() override;
  void UseCalculatedCost() override { ResetKind(); }
  bool IsSameBody(BodyInterface* other) override;
  CString* GetStockTypeText(CString* out) override;
  void TakeMoldedDataFromTemplate() override;
};

}  // namespace Weldment
