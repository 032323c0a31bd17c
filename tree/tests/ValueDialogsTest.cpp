// The two value dialogs, run from the tree's language module with scripted answers.
#include <gtest/gtest.h>

#include "CustomOffsetOverrideDialog.h"
#include "EnterValueDialog.h"
#include "TreeTestSupport.h"

#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"

namespace {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

// Points MFC resource lookup at the language module for the lifetime of the object. Both members
// are initialised before the constructor body swaps the handle, so m_previous holds the one from
// before. The destructor puts that one back before it frees the module, or MFC would be left
// holding the handle of a freed module.
class ResourceScope {
 public:
  ResourceScope() : m_module(mrv::res::LoadResourceModule(treetest::TreeModulePath())), m_previous(AfxGetResourceHandle()) {
    AfxSetResourceHandle(m_module);
  }
  ~ResourceScope() {
    AfxSetResourceHandle(m_previous);
    mrv::res::FreeResourceModule(m_module);
  }
  HMODULE Module() const { return m_module; }

 private:
  HMODULE m_module;
  HINSTANCE m_previous;
};

TEST(CustomOffsetOverrideDialog, ShowsNineDecimalsAndRefusesTextThatIsNoOffset) {
  treetest::TestBridge bridge;
  treetest::ServicesScope services(bridge);
  ResourceScope resources;
  ASSERT_NE(resources.Module(), nullptr);
  const char16_t* refusal =
      u"Finishing offset: please type a number, for example 12.50, from 0 to 1000000000. Nothing was changed.";
  // A refused case expects the starting 2.5 in stored, so the check on m_value also proves that
  // bad text leaves it alone. Both ends of the range, 0 and 1000000000, are accepted. The
  // displayed unit u0 may follow the number after a space, while 3.75mm is refused rather than
  // read as 3.75.
  struct Case {
    const char16_t* typed;
    double stored;
    bool refused;
  } cases[] = {{u"2.5", 2.5, false},      {u" 3.75 u0", 3.75, false}, {u"0", 0.0, false},
               {u"1000000000", 1e9, false}, {u"12abc", 2.5, true},    {u"3.75mm", 2.5, true},
               {u"abc", 2.5, true},       {u"-0.5", 2.5, true},       {u"-", 2.5, true},
               {u".", 2.5, true},         {u"1e400", 2.5, true},      {u"1,000.50", 2.5, true},
               {u"", 2.5, true},          {u"  ", 2.5, true}};
  for (const Case& c : cases) {
    ModalRunner::Reset();
    CString shown, unit, message;
    ModalRunner::Expect([&](ModalContext& context) {
      shown = context.ItemText(3030);
      unit = context.ItemText(3031);
      context.SetItemText(3030, c.typed);
      context.Click(3028);
      if (c.refused) context.End(IDCANCEL);  // the dialog stayed open after the message
    });
    // Refused text brings up a second window, the message, so a second answer is queued just for
    // those cases. Both answers must be in place before DoModal, which does not return until the
    // dialog has ended.
    if (c.refused) {
      ModalRunner::Expect([&](ModalContext& context) {
        message = context.Record().text;
        context.Answer(IDOK);
      });
    }
    Weldment::CustomOffsetOverrideDialog dialog;
    dialog.m_value = 2.5;
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(shown, u"2.500000000");
    EXPECT_EQ(unit, u"u0");
    EXPECT_DOUBLE_EQ(dialog.m_value, c.stored) << CString(c.typed);
    EXPECT_EQ(result, c.refused ? IDCANCEL : IDOK);
    if (c.refused) {
      EXPECT_EQ(message, refusal) << CString(c.typed);
    }
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
  ModalRunner::Reset();
}

TEST(EnterValueDialog, ShowsTheLabelValueAndUnitAndReadsTheTypedNumber) {
  // The separator goes into the unit service and has to work in both directions: with a comma, 1.5
  // is shown as 1,5000 and the typed 4,25 is read back as 4.25.
  struct Case {
    const char16_t* separator;
    const char16_t* shown;
    const char16_t* typed;
    double stored;
  } cases[] = {{u".", u"1.5000", u"4.25", 4.25}, {u",", u"1,5000", u"4,25", 4.25}};
  for (const Case& c : cases) {
    treetest::TestBridge bridge;
    bridge.units = std::make_shared<treetest::TestUnits>(c.separator);
    treetest::ServicesScope services(bridge);
    ResourceScope resources;
    ModalRunner::Reset();
    CString label, shown, unit;
    ModalRunner::Expect([&](ModalContext& context) {
      label = context.ItemText(3188);
      shown = context.ItemText(3187);
      unit = context.ItemText(3189);
      context.SetItemText(3187, c.typed);
      context.Click(IDOK);
    });
    EnterValueDialog dialog;
    dialog.m_value = 1.5;
    dialog.m_labelText = u"Weight:";
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(label, u"Weight:");
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(unit, u"u7");
    EXPECT_DOUBLE_EQ(dialog.m_value, c.stored);
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
  ModalRunner::Reset();
}

}  // namespace
