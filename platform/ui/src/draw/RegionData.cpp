// Band arithmetic for GDI regions.
#include "RegionData.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/draw/WinGdi.h"

namespace mrv::ui::draw {

namespace {

using Spans = std::vector<std::pair<int, int>>;

Spans CombineSpans(const Spans& a, const Spans& b, RegionData::Op op) {
  std::vector<int> xs;
  for (auto& s : a) { xs.push_back(s.first); xs.push_back(s.second); }
  for (auto& s : b) { xs.push_back(s.first); xs.push_back(s.second); }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const Spans& spans, int x) {
    for (auto& s : spans)
      if (x >= s.first && x < s.second) return true;
    return false;
  };
  Spans out;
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
  return out;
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
  std::set<int> ys;
  for (auto& band : a.bands_) { ys.insert(band.top); ys.insert(band.bottom); }
  for (auto& band : b.bands_) { ys.insert(band.top); ys.insert(band.bottom); }
  std::vector<int> edges(ys.begin(), ys.end());
  RegionData r;
  static const Spans kNone;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const Spans* sa = SpansAt(a.bands_, edges[i]);
    const Spans* sb = SpansAt(b.bands_, edges[i]);
    Spans s = CombineSpans(sa ? *sa : kNone, sb ? *sb : kNone, op);
    if (!s.empty()) r.bands_.push_back({edges[i], edges[i + 1], std::move(s)});
  }
  r.Normalize();
  return r;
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
  return !Combine(*this, FromRect(rect.left, rect.top, rect.right, rect.bottom), Op::And).Empty();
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
