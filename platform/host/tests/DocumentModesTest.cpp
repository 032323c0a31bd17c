// Document modes and flags: what tests set is what an add-in reads through the document's roles, and the
// mode calls nest and end as the host's do.
#include <gtest/gtest.h>

#include "com/LeakCheck.h"
#include "host/HostApplication.h"
#include "HostModelTestSupport.h"

using Morvhost::HostApplication;
using Morvhost::HostDocument;
using Morvhost::IModelDocHold;
using Morvhost::IModelDocModes;
using Morvhost::IModelDocument;

// Checks the mode state that a document keeps in its DocumentModes record. Tests write the
// record's fields directly through Modes(), then read them back through the interfaces queried
// from the document, so each getter must answer the record as it stands at the call. The second
// test walks through the bracket and mode calls in a fixed order, because the record also logs
// them and the log is compared at the end.
class DocumentModes : public com::LeakCheckedTest {};

TEST_F(DocumentModes, FlagsSetByTestsAreAnsweredAsSixteenBitBooleans) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  CComQIPtr<IModelDocModes> modes(static_cast<IModelDocument*>(doc));
  CComQIPtr<IModelDocHold> hold(static_cast<IModelDocument*>(doc));
  ASSERT_TRUE(modes && hold);

  using Getter = HRESULT (IModelDocModes::*)(VARIANT_BOOL*);
  // Each row pairs a field with the getter that should report it, and gives the value a new
  // document starts with.
  struct Case {
    const char* name;
    bool Morvhost::DocumentModes::*field;
    Getter get;
    bool initial;
  } cases[] = {{"491", &Morvhost::DocumentModes::flag491, &IModelDocModes::GetFlag491, false},
               {"deferral", &Morvhost::DocumentModes::deferral, &IModelDocModes::GetDeferral, false},
               {"ready", &Morvhost::DocumentModes::ready, &IModelDocModes::GetReadyGate, true},
               {"A", &Morvhost::DocumentModes::flagA, &IModelDocModes::GetFlagA, true},
               {"B", &Morvhost::DocumentModes::flagB, &IModelDocModes::GetFlagB, false},
               {"simplified", &Morvhost::DocumentModes::simplified, &IModelDocModes::IsSimplifiedConfiguration, false},
               {"part", &Morvhost::DocumentModes::partFlag, &IModelDocModes::GetPartFlag, false},
               {"model state", &Morvhost::DocumentModes::modelStateFlag, &IModelDocModes::GetModelStateFlag, false}};
  for (const Case& c : cases) {
    // Seven is neither VARIANT_TRUE, which is -1, nor VARIANT_FALSE, which is 0, so a getter that
    // returns S_OK without writing is noticed.
    VARIANT_BOOL value = 7;
    ASSERT_EQ(((*modes).*c.get)(&value), S_OK) << c.name;
    EXPECT_EQ(value, c.initial ? VARIANT_TRUE : VARIANT_FALSE) << c.name;
    doc->Modes().*c.field = !c.initial;
    ((*modes).*c.get)(&value);
    EXPECT_EQ(value, c.initial ? VARIANT_FALSE : VARIANT_TRUE) << c.name;
    EXPECT_EQ(((*modes).*c.get)(nullptr), E_POINTER) << c.name;
  }
  // The hold flag is read through another interface than the rest, so it cannot share the table's
  // getter type.
  VARIANT_BOOL held = VARIANT_TRUE;
  hold->GetHoldFlag(&held);
  EXPECT_EQ(held, VARIANT_FALSE);
  doc->Modes().hold = true;
  hold->GetHoldFlag(&held);
  EXPECT_EQ(held, VARIANT_TRUE);

  app->CloseDocument(doc);  // a closed document answers nothing
  VARIANT_BOOL value;
  EXPECT_EQ(modes->GetFlag491(&value), RPC_E_DISCONNECTED);
}

TEST_F(DocumentModes, BracketsNestAndOnlyModesOneAndSixEnd) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  CComQIPtr<IModelDocModes> modes(static_cast<IModelDocument*>(doc));
  long mode = -1;
  VARIANT_BOOL done;

  // Mode 1 is current, the bracket puts 6 in its place, and ending the bracket must bring 1 back.
  doc->Modes().mode = 1;
  ASSERT_EQ(modes->BeginModeBracket(6), S_OK);
  modes->GetCurrentMode(&mode);
  EXPECT_EQ(mode, 6);
  modes->EndMode(1, &done);  // not while a bracket is open
  EXPECT_EQ(done, VARIANT_FALSE);
  ASSERT_EQ(modes->EndModeBracket(), S_OK);
  modes->GetCurrentMode(&mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(modes->EndModeBracket(), E_FAIL);  // unbalanced end

  modes->EndMode(6, &done);  // not the current mode
  EXPECT_EQ(done, VARIANT_FALSE);
  modes->EndMode(1, &done);
  EXPECT_EQ(done, VARIANT_TRUE);
  modes->GetCurrentMode(&mode);
  EXPECT_EQ(mode, 0);
  // Mode 3 is current and no bracket is open, yet it still cannot be ended this way.
  doc->Modes().mode = 3;
  modes->EndMode(3, &done);
  EXPECT_EQ(done, VARIANT_FALSE);

  long state = -1;
  modes->InteractionCommand(1);
  modes->InteractionQuery(&state);
  EXPECT_EQ(state, 1);
  modes->InteractionCommand(0);
  VARIANT_BOOL open = VARIANT_FALSE;
  modes->FinishOpening(1, &open);
  EXPECT_EQ(open, VARIANT_TRUE);
  modes->ViewCall(-1);
  // The log keeps refused calls too, such as the second EndBracket and EndMode 6. The queries
  // GetCurrentMode and InteractionQuery leave no entry.
  EXPECT_EQ(doc->Modes().calls,
            (std::vector<std::string>{"Bracket 6", "EndMode 1", "EndBracket", "EndBracket", "EndMode 6", "EndMode 1",
                                      "EndMode 3", "Interaction 1", "Interaction 0", "FinishOpening 1",
                                      "ViewCall -1"}));
}
