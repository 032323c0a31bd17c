// The wait-cursor nesting count.
#include "ui/mfc/CWaitCursor.h"

#include <atomic>

namespace {
// Keeps one process-wide nesting count that Begin raises and End lowers atomically, without going
// below zero.
std::atomic<int> g_depth{0};
}

void CWaitCursor::Begin() { ++g_depth; }
void CWaitCursor::End() {
  int depth = g_depth.load();
  while (depth > 0 && !g_depth.compare_exchange_weak(depth, depth - 1)) {
  }
}
int CWaitCursor::Depth() { return g_depth.load(); }
