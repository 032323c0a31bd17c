// Band arithmetic for GDI regions.
#include "RegionData.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/WinGdi.h"

namespace mrv::ui::draw {

namespace {

using Spans = RegionData::Spans;

// The spans where `op` holds of the two sides, joined where they touch, into `out`; `xs` is scratch.
void CombineSpans(const Spans& a, const Spans& b, RegionData::Op op, std::vector<int>& xs, Spans& out) {
  xs.clear();
  out.clear();
  for (auto& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
  for (auto& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const Spans& spans, int x) {
    for (auto& s : spans)
      if (x >= s.first && x < s.second) return true;
    return false;
  };
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = inside(a, xs[i]), ib = inside(b, xs[i]);
    bool in = false;
    switch (op) {
      case RegionData::Op::And: in = ia && ib; break;
      case RegionData::Op::Or: in = ia || ib; break;
      case RegionData::Op::Xor: in = ia != ib; break;
      case RegionData::Op::Diff: in = ia && !ib; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().second == xs[i])
      out.back().second = xs[i + 1];
    else
      out.push_back({xs[i], xs[i + 1]});
  }
}

struct Scratch {
  std::vector<int> edges, xs;
};

// Asked once a call: the thread's slot found once, not at every push.
[[gnu::noinline]] Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

const Spans* SpansAt(const std::vector<RegionData::Band>& bands, int y) {
  for (auto& b : bands)
    if (y >= b.top && y < b.bottom) return &b.spans;
  return nullptr;
}

}  // namespace

RegionData RegionData::FromRect(int left, int top, int right, int bottom) {
  RegionData r;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < right && top < bottom) r.bands_.push_back({top, bottom, {{left, right}}});
  return r;
}

RegionData RegionData::FromRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int w = right - left, h = bottom - top;
  cornerWidth = std::clamp(std::abs(cornerWidth), 0, w);
  cornerHeight = std::clamp(std::abs(cornerHeight), 0, h);
  if (cornerWidth < 2 || cornerHeight < 2) return FromRect(left, top, right, bottom);
  RegionData r;
  // The corner ellipse runs through pixel centres, as GDI rasterises it: a 3 x 3 corner cuts one pixel.
  double rx = (cornerWidth - 1) / 2.0, ry = (cornerHeight - 1) / 2.0;
  for (int y = top; y < bottom; ++y) {
    double fromTop = y - top, fromBottom = bottom - 1 - y;
    double dy = 0;
    if (fromTop < ry) dy = ry - fromTop;
    else if (fromBottom < ry) dy = ry - fromBottom;
    int inset = 0;
    if (dy > 0) {
      double t = 1.0 - (dy * dy) / (ry * ry);
      double half = t > 0 ? rx * std::sqrt(t) : 0;
      inset = static_cast<int>(std::lround(rx - half));
    }
    if (left + inset < right - inset) r.bands_.push_back({y, y + 1, {{left + inset, right - inset}}});
  }
  r.Normalize();
  return r;
}

RegionData RegionData::Combine(const RegionData& a, const RegionData& b, Op op) {
  // Regions are kept canonical (sorted bands, joined where equal, spans joined where they touch), so an
  // empty side or two rectangles give the answer directly: clipping and invalidation are mostly these.
  if (a.bands_.empty() || b.bands_.empty()) {
    if (op == Op::And) return RegionData();
    if (op == Op::Diff) return a;
    return a.bands_.empty() ? b : a;
  }
  // Invalidating a rectangle that is already to be painted, as every cell written in a grid does once
  // the grid is pending, leaves the region as it is; a rectangle over one rectangle replaces it.
  if (op == Op::Or && b.Kind() == SIMPLEREGION) {
    const RECT y = b.Box();
    if (a.CoversRect(y.left, y.top, y.right, y.bottom)) return a;
    if (a.Kind() == SIMPLEREGION) {
      const RECT x = a.Box();
      if (y.left <= x.left && y.top <= x.top && y.right >= x.right && y.bottom >= x.bottom) return b;
    }
  }
  if (op == Op::And && a.Kind() == SIMPLEREGION && b.Kind() == SIMPLEREGION) {
    const Band& x = a.bands_[0];
    const Band& y = b.bands_[0];
    const int left = std::max(x.spans[0].first, y.spans[0].first), right = std::min(x.spans[0].second, y.spans[0].second);
    const int top = std::max(x.top, y.top), bottom = std::min(x.bottom, y.bottom);
    return left < right && top < bottom ? FromRect(left, top, right, bottom) : RegionData();
  }
  // The edges and the x scratch are kept per thread: Combine runs many times a paint and never nests.
  Scratch& scratch = ThreadScratch();
  std::vector<int>& edges = scratch.edges;
  std::vector<int>& xs = scratch.xs;
  edges.clear();
  for (auto& band : a.bands_) { edges.push_back(band.top); edges.push_back(band.bottom); }
  for (auto& band : b.bands_) { edges.push_back(band.top); edges.push_back(band.bottom); }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  RegionData r;
  r.bands_.reserve(edges.size() - 1);
  static const Spans kNone;
  Spans s;
  // Both sides' bands are sorted and disjoint: one pass finds the band of each side at every edge.
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int y = edges[i];
    while (ia < a.bands_.size() && a.bands_[ia].bottom <= y) ++ia;
    while (ib < b.bands_.size() && b.bands_[ib].bottom <= y) ++ib;
    const Spans& sa = ia < a.bands_.size() && a.bands_[ia].top <= y ? a.bands_[ia].spans : kNone;
    const Spans& sb = ib < b.bands_.size() && b.bands_[ib].top <= y ? b.bands_[ib].spans : kNone;
    CombineSpans(sa, sb, op, xs, s);
    if (s.empty()) continue;
    if (!r.bands_.empty() && r.bands_.back().bottom == y && r.bands_.back().spans == s)
      r.bands_.back().bottom = edges[i + 1];
    else
      r.bands_.push_back({y, edges[i + 1], s});
  }
  return r;
}

bool RegionData::CoversRect(int left, int top, int right, int bottom) const {
  if (left >= right || top >= bottom) return true;
  // Bands are sorted and disjoint and a band's spans are joined where they touch: the rectangle is
  // covered when bands without gaps run from its top to its bottom, each with one span over its width.
  int y = top;
  for (const Band& band : bands_) {
    if (band.bottom <= y) continue;
    if (band.top > y) return false;
    bool spanned = false;
    for (const auto& span : band.spans)
      if (span.first <= left && span.second >= right) {
        spanned = true;
        break;
      }
    if (!spanned) return false;
    y = band.bottom;
    if (y >= bottom) return true;
  }
  return false;
}

void RegionData::Normalize() {
  std::vector<Band> out;
  for (auto& b : bands_) {
    if (b.spans.empty() || b.top >= b.bottom) continue;
    if (!out.empty() && out.back().bottom == b.top && out.back().spans == b.spans)
      out.back().bottom = b.bottom;
    else
      out.push_back(b);
  }
  bands_ = std::move(out);
}

void RegionData::Offset(int dx, int dy) {
  for (auto& b : bands_) {
    b.top += dy;
    b.bottom += dy;
    for (auto& s : b.spans) { s.first += dx; s.second += dx; }
  }
}

bool RegionData::Contains(int x, int y) const {
  const Spans* s = SpansAt(bands_, y);
  if (!s) return false;
  for (auto& sp : *s)
    if (x >= sp.first && x < sp.second) return true;
  return false;
}

bool RegionData::Intersects(const RECT& rect) const {
  // Asked once per cell of a paint: answered from the bands, nothing built.
  const int left = std::min(rect.left, rect.right), right = std::max(rect.left, rect.right);
  const int top = std::min(rect.top, rect.bottom), bottom = std::max(rect.top, rect.bottom);
  if (left >= right || top >= bottom) return false;
  for (auto& band : bands_) {
    if (band.bottom <= top) continue;
    if (band.top >= bottom) break;
    for (auto& s : band.spans)
      if (s.first < right && s.second > left) return true;
  }
  return false;
}

RECT RegionData::Box() const {
  RECT box{0, 0, 0, 0};
  if (bands_.empty()) return box;
  box.top = bands_.front().top;
  box.bottom = bands_.back().bottom;
  box.left = bands_.front().spans.front().first;
  box.right = bands_.front().spans.back().second;
  for (auto& b : bands_) {
    box.left = std::min<LONG>(box.left, b.spans.front().first);
    box.right = std::max<LONG>(box.right, b.spans.back().second);
  }
  return box;
}

int RegionData::Kind() const {
  if (bands_.empty()) return NULLREGION;
  if (bands_.size() == 1 && bands_[0].spans.size() == 1) return SIMPLEREGION;
  return COMPLEXREGION;
}

std::vector<RECT> RegionData::Rects() const {
  std::vector<RECT> out;
  for (auto& b : bands_)
    for (auto& s : b.spans) out.push_back(RECT{s.first, b.top, s.second, b.bottom});
  return out;
}

RegionData RegionData::Frame(int width, int height) const {
  width = std::max(width, 1);
  height = std::max(height, 1);
  RegionData eroded = *this;
  const int shifts[4][2] = {{width, 0}, {-width, 0}, {0, height}, {0, -height}};
  for (auto& s : shifts) {
    RegionData moved = *this;
    moved.Offset(s[0], s[1]);
    eroded = Combine(eroded, moved, Op::And);
  }
  return Combine(*this, eroded, Op::Diff);
}

bool RegionData::operator==(const RegionData& other) const {
  if (bands_.size() != other.bands_.size()) return false;
  for (size_t i = 0; i < bands_.size(); ++i) {
    if (bands_[i].top != other.bands_[i].top || bands_[i].bottom != other.bands_[i].bottom ||
        bands_[i].spans != other.bands_[i].spans)
      return false;
  }
  return true;
}

}  // namespace mrv::ui::draw
