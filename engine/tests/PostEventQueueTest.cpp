// The deferred host event queue: which posted events survive, what the drains run in what order and
// inside which brackets, and a drain whose events change the queue.
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "EngineFakes.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "PostEventQueue.h"
#include "WeldmentPrj.h"

namespace post_event_queue_test {

using Weldment::ActiveModelChangedEvent;
using Weldment::AddAssemblyFeatureEvent;
using Weldment::ComponentConfigChangeEvent;
using Weldment::ComponentRenameEvent;
using Weldment::DeleteComponentEvent;
using Weldment::DocumentPostEvent;
using Weldment::InContextEditEvent;
using Weldment::InsertComponentEvent;
using Weldment::PartUpdateModelEvent;
using Weldment::PostEvent;
using Weldment::WeldmentPrj;

namespace {

// An event that records its run and may do more.
class ProbeEvent : public DocumentPostEvent {
 public:
  ProbeEvent(ModelDocInterface* sink, int32_t kind, const char* name, std::function<void()> action = nullptr)
      : DocumentPostEvent(sink, CString::FromUtf8(name)), m_kind(kind), m_name(name), m_action(std::move(action)) {}
  ~ProbeEvent() override { CallLog().push_back(std::string("gone ") + m_name); }
  void Run() override {
    CallLog().push_back(std::string("run ") + m_name);
    if (m_action) m_action();
  }
  int32_t GetKind() override { return m_kind; }

 private:
  int32_t m_kind;
  std::string m_name;
  std::function<void()> m_action;
};

// A project over fake host and bridge, with one part and one assembly document that have host documents,
// and one sink without a host document.
class PostEventQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    CallLog().clear();
    document = addin.host->AddDocument(Morvhost::ModelDescription());
    LogModeBrackets(document);
    partSink = std::make_unique<FakeSink>(1, document);
    assemblySink = std::make_unique<FakeSink>(2, document);
    project = std::make_unique<WeldmentPrj>(&bridge, nullptr);
    bridge.engine = project.get();
    project->AddDocument(partSink.get(), new FakePart);
    project->AddDocument(assemblySink.get(), new FakeAssembly);
    CallLog().clear();
  }
  void TearDown() override { project.reset(); }
  Weldment::PostEventQueue& Queue() { return project->GetEventQueue(); }

  FakeEngineAddin addin;
  FakeBridge bridge;
  CComPtr<Morvhost::HostDocument> document;
  std::unique_ptr<FakeSink> partSink, assemblySink;
  FakeSink noDocument{1};
  std::unique_ptr<WeldmentPrj> project;
};

}  // namespace

TEST_F(PostEventQueue, PostSequencesAndTheEventsThatSurvive) {
  struct Posted {
    int sink;  // 1 or 2
    int32_t kind;
    const char* name;
  };
  struct Case {
    const char* what;
    std::vector<Posted> posts;
    std::vector<std::string> survivors;  // names, update map first, then assembly map, by sink
  } cases[] = {
      {"first update of a document wins", {{1, 0, "u1"}, {1, 0, "u2"}}, {"u1"}},
      {"kinds outside 1..8 count as updates", {{1, 9, "x"}, {1, 2, "two"}, {1, -1, "neg"}}, {"x"}},
      {"lower assembly kind replaces a higher one", {{1, 7, "rename"}, {1, 3, "insert"}}, {"insert"}},
      {"higher assembly kind is dropped", {{1, 3, "insert"}, {1, 7, "rename"}}, {"insert"}},
      {"same assembly kind keeps the first", {{1, 5, "d1"}, {1, 5, "d2"}}, {"d1"}},
      {"one event per map and document",
       {{1, 0, "u"}, {1, 8, "feature"}, {2, 0, "u2"}, {2, 1, "active"}},
       {"u", "u2", "feature", "active"}},
  };
  for (const Case& c : cases) {
    FakeSink sinks[3];
    CallLog().clear();
    {
      Weldment::PostEventQueue queue;
      for (const Posted& p : c.posts) queue.Post(&sinks[p.sink], new ProbeEvent(&sinks[p.sink], p.kind, p.name));
      queue.Post(&sinks[1], nullptr);
      std::vector<std::string> dropped = CallLog();
      CallLog().clear();
      queue.Clear();
      std::vector<std::string> survivors;
      for (const std::string& entry : CallLog()) survivors.push_back(entry.substr(5));
      // Clear destroys by map, in key order: the two sinks are in address order.
      std::vector<std::string> expected = c.survivors;
      EXPECT_EQ(std::multiset<std::string>(survivors.begin(), survivors.end()),
                std::multiset<std::string>(expected.begin(), expected.end()))
          << c.what;
      EXPECT_EQ(dropped.size() + survivors.size(), c.posts.size()) << c.what;
    }
  }
}

TEST_F(PostEventQueue, KindLookupAndRemoval) {
  FakeSink a, b;
  Weldment::PostEventQueue queue;
  EXPECT_EQ(queue.GetEventKind(&a), -1);
  queue.Post(&a, new ProbeEvent(&a, 5, "delete"));
  EXPECT_EQ(queue.GetEventKind(&a), 5);
  queue.Post(&a, new ProbeEvent(&a, 0, "update"));
  EXPECT_EQ(queue.GetEventKind(&a), 0);  // the update map first
  EXPECT_TRUE(queue.HasEvent(&a));
  EXPECT_FALSE(queue.HasEvent(&b));
  queue.Remove(&a);  // one event per call: the update
  EXPECT_EQ(queue.GetEventKind(&a), 5);
  queue.Remove(&a);
  EXPECT_FALSE(queue.HasEvent(&a));
  queue.Post(&b, new ProbeEvent(&b, 3, "insert"));
  queue.ClearAssemblyEvents();
  EXPECT_FALSE(queue.HasEvent(&b));
}

TEST_F(PostEventQueue, RunPendingRunsUpdatesFirstAndAssemblyWorkOnlyWhenIdle) {
  Queue().Post(partSink.get(), new PartUpdateModelEvent(partSink.get(), u""));
  Queue().Post(&noDocument, new ProbeEvent(&noDocument, 0, "no host document"));
  Queue().Post(assemblySink.get(), new DeleteComponentEvent(assemblySink.get(), u""));
  Queue().RunPending();
  // The update runs inside its document's bracket; the one without a host document is dropped unrun;
  // the assembly work waits for the next drain.
  const std::vector<std::string> bracketed = {"begin 6", "part:Recalculate", "end"};
  EXPECT_EQ(CallLog().size(), 4u);
  EXPECT_NE(std::search(CallLog().begin(), CallLog().end(), bracketed.begin(), bracketed.end()), CallLog().end());
  EXPECT_NE(std::find(CallLog().begin(), CallLog().end(), "gone no host document"), CallLog().end());
  EXPECT_EQ(Queue().GetEventKind(assemblySink.get()), 5);

  // A busy pane holds the assembly work.
  auto pane = std::make_shared<FakePane>();
  pane->busy = true;
  project->SetPane(pane);
  CallLog().clear();
  Queue().RunPending();
  EXPECT_TRUE(CallLog().empty());
  pane->busy = false;
  Queue().RunPending();
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"assembly:RefreshAll"}));  // without a bracket

  // Kind 8 is dropped by this drain and runs only when the assembly drains its own events.
  CallLog().clear();
  Queue().Post(assemblySink.get(), new AddAssemblyFeatureEvent(assemblySink.get(), u"mvCommands_CosmeticWeld"));
  Queue().RunPending();
  EXPECT_TRUE(CallLog().empty());
  Queue().Post(assemblySink.get(), new AddAssemblyFeatureEvent(assemblySink.get(), u""));
  Queue().RunAssemblyEvents();
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"begin 6", "assembly:RecostCurrentConfiguration", "end"}));
}

TEST_F(PostEventQueue, EventsReachTheirWrapperOnly) {
  struct Case {
    std::function<PostEvent*(ModelDocInterface*)> make;
    const char* onAssembly;
  } cases[] = {
      {[](ModelDocInterface* s) { return new ActiveModelChangedEvent(s, u""); }, "assembly:Rebuild"},
      {[](ModelDocInterface* s) { return new InsertComponentEvent(s, u""); }, "assembly:RebuildAndRecost"},
      {[](ModelDocInterface* s) { return new InContextEditEvent(s, u""); }, "assembly:Rebuild"},
      {[](ModelDocInterface* s) { return new DeleteComponentEvent(s, u""); }, "assembly:RefreshAll"},
      {[](ModelDocInterface* s) { return new ComponentConfigChangeEvent(s, u""); }, "assembly:Recost"},
      {[](ModelDocInterface* s) { return new ComponentRenameEvent(s, u""); }, "assembly:RefreshView"},
      {[](ModelDocInterface* s) { return new AddAssemblyFeatureEvent(s, u""); }, "assembly:RecostCurrentConfiguration"},
      {[](ModelDocInterface* s) { return new PartUpdateModelEvent(s, u""); }, "assembly:Recalculate"},
  };
  for (const Case& c : cases) {
    CallLog().clear();
    std::unique_ptr<PostEvent>(c.make(assemblySink.get()))->Run();
    std::unique_ptr<PostEvent>(c.make(partSink.get()))->Run();  // a part: only kind 0 does something
    std::unique_ptr<PostEvent>(c.make(nullptr))->Run();
    FakeSink stranger;
    std::unique_ptr<PostEvent>(c.make(&stranger))->Run();
    std::vector<std::string> expected = {c.onAssembly};
    if (std::string(c.onAssembly) == "assembly:Recalculate") expected.push_back("part:Recalculate");
    EXPECT_EQ(CallLog(), expected) << c.onAssembly;
  }
}

TEST_F(PostEventQueue, RunThatPostsAndRemovesDuringADrain) {
  FakeSink other(1, document);
  FakeSink third(1, document);
  // The first event (lowest address first) posts for itself, removes another document's event and
  // clears the assembly events; the removed one never runs, the new one waits for the next drain.
  FakeSink* sinks[] = {partSink.get(), &other, &third};
  std::sort(std::begin(sinks), std::end(sinks));
  FakeSink* first = sinks[0];
  FakeSink* removed = sinks[1];
  FakeSink* last = sinks[2];
  Queue().Post(first, new ProbeEvent(first, 0, "first", [&] {
                 Queue().Post(first, new ProbeEvent(first, 0, "posted during the run"));
                 Queue().Remove(removed);
                 Queue().ClearAssemblyEvents();
               }));
  Queue().Post(removed, new ProbeEvent(removed, 0, "removed"));
  Queue().Post(last, new ProbeEvent(last, 0, "last"));
  Queue().Post(assemblySink.get(), new ProbeEvent(assemblySink.get(), 3, "assembly"));
  Queue().RunPending();
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"begin 6", "run first", "gone removed", "gone assembly", "end",
                                                 "gone first", "begin 6", "run last", "end", "gone last"}));
  CallLog().clear();
  Queue().RunPending();
  EXPECT_EQ(CallLog(),
            (std::vector<std::string>{"begin 6", "run posted during the run", "end", "gone posted during the run"}));
}

}  // namespace post_event_queue_test
