// Text through Pango with a private font map, so results do not depend on the desktop's font settings:
// hinted metrics give whole-pixel advances, and every face resolves to DejaVu Sans.
#include "TextEngine.h"
#include "MaskComposite.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <mutex>
#include <tuple>
#include <utility>

#include "base/CodePage.h"
#include "ui/WindowSystem.h"
#include "ui/draw/TextMeasure.h"

namespace mrv::ui {

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<int> g_advance{7};
std::atomic<int> g_lineHeight{14};
}  // namespace

void TextMeasure::SetFixedAdvance(int advance, int lineHeight) {
  g_advance = advance > 0 ? advance : 7;
  g_lineHeight = lineHeight > 0 ? lineHeight : 14;
  g_fixed = true;
}
void TextMeasure::SetRealFonts() { g_fixed = false; }
bool TextMeasure::IsFixedAdvance() { return g_fixed; }
int TextMeasure::FixedAdvance() { return g_advance; }
int TextMeasure::FixedLineHeight() { return g_lineHeight; }

}  // namespace mrv::ui

namespace mrv::ui::draw {

namespace {

constexpr const char* kFace = "DejaVu Sans";

// A coverage in A8 with its top-left from the cell's top-left; only the covered box is kept.
struct Coverage {
  pixman_image_t* mask = nullptr;
  int left = 0;
  int top = 0;
};

// The ten digits of one font, each shaped alone: a line of digits is the digits side by side (checked
// against Pango for every pair when first asked), so a number is measured and its coverage put together
// without shaping it. Row numbers are new texts on every scrolled row.
struct DigitGlyphs {
  int advance[10] = {};
  Coverage coverage[10];
  int baseline = 0;
  ~DigitGlyphs() {
    for (auto& c : coverage)
      if (c.mask) pixman_image_unref(c.mask);
  }
};

struct FontEntry {
  std::u16string key;
  PangoLayout* layout = nullptr;
  FontMetrics metrics;
  double xScale = 1.0;  // lfWidth asks for narrower or wider glyphs
  bool plain = false;   // glyphs alone: no underline or strike-out line, no width scaling
  bool digitsTried = false;
  std::shared_ptr<const DigitGlyphs> digits;  // null when untried or the font's digits do not compose
};

bool AllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A kept key's text: a label's characters in the key itself, so that finding it reads the table's node
// alone and not a string of its own elsewhere in memory (a popup of 500 entries asks for 500 widths, each
// a miss of the cache otherwise); a longer text on the heap.
class KeptText {
 public:
  explicit KeptText(std::u16string_view text) : size_(text.size()) {
    char16_t* to = inline_;
    if (size_ > kInline) {
      heap_ = std::make_unique<char16_t[]>(size_);
      to = heap_.get();
    }
    std::copy(text.begin(), text.end(), to);
  }
  std::u16string_view View() const { return {size_ > kInline ? heap_.get() : inline_, size_}; }

 private:
  static constexpr size_t kInline = 24;
  size_t size_;
  char16_t inline_[kInline];
  std::unique_ptr<char16_t[]> heap_;
};

// Kept widths and layouts are found by font and text without building a key string for each question.
struct TextKey {
  TextKey(const FontEntry* f, std::u16string_view t) : font(f), text(t) {}
  const FontEntry* font;
  KeptText text;
};
struct TextKeyView {
  const FontEntry* font;
  std::u16string_view text;
};
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(const TextKeyView& k) const {
    return std::hash<std::u16string_view>()(k.text) ^ (std::hash<const void*>()(k.font) * 0x9E3779B97F4A7C15ull);
  }
  size_t operator()(const TextKey& k) const { return (*this)(TextKeyView{k.font, k.text.View()}); }
};
struct TextKeyEqual {
  using is_transparent = void;
  static TextKeyView View(const TextKey& k) { return {k.font, k.text.View()}; }
  static TextKeyView View(const TextKeyView& k) { return k; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    TextKeyView x = View(a), y = View(b);
    return x.font == y.font && x.text == y.text;
  }
};

class Engine {
 public:
  static Engine& Get() {
    static Engine* engine = [] {
      auto* e = new Engine();
      // Our own layouts, context and font map go at exit. Cairo's and fontconfig's static caches stay:
      // their debug resets abort when anything else (a window not destroyed by a test) still holds a font.
      std::atexit([] { Shutdown(); });
      return e;
    }();
    instance_ = engine;
    return *engine;
  }

  static void Shutdown() {
    Engine* e = instance_;
    if (!e) return;
    std::lock_guard<std::mutex> lock(e->mutex);
    for (auto& f : e->fonts_) g_object_unref(f.second.layout);
    e->fonts_.clear();
    e->last_ = nullptr;
    e->DropShaped();
    if (e->solid_) pixman_image_unref(e->solid_);
    e->solid_ = nullptr;
    e->widths_.clear();
    g_object_unref(e->context_);
    g_object_unref(e->fontMap_);
    e->context_ = nullptr;
    e->fontMap_ = nullptr;
  }

  std::mutex mutex;
  // False once the process is exiting and the font machinery has been released.
  bool Alive() const { return context_ != nullptr; }

  FontEntry& Entry(const LOGFONTW& lf) {
    // A paint asks for one font many times in a row: the last one answers without building a key.
    if (last_ && std::memcmp(&lastFont_, &lf, sizeof(LOGFONTW)) == 0) return *last_;
    FontEntry& e = Lookup(lf);
    last_ = &e;
    lastFont_ = lf;
    return e;
  }

  FontEntry& Lookup(const LOGFONTW& lf) {
    // Every face is the bundled one, so the name is no part of the key.
    LOGFONTW k = lf;
    std::fill(std::begin(k.lfFaceName), std::end(k.lfFaceName), u'\0');
    std::u16string key(reinterpret_cast<const char16_t*>(&k), sizeof(LOGFONTW) / 2);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    FontEntry e;
    e.key = key;
    e.layout = pango_layout_new(context_);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kFace);
    pango_font_description_set_absolute_size(d, EmPixelsOf(lf) * PANGO_SCALE);
    int weight = lf.lfWeight == 0 ? 400 : std::clamp<int>(lf.lfWeight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(e.layout, d);
    PangoAttrList* attrs = pango_attr_list_new();
    if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(e.layout, attrs);
    pango_attr_list_unref(attrs);

    PangoFontMetrics* m = pango_context_get_metrics(context_, d, nullptr);
    int ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
    int descent = static_cast<int>(std::ceil(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    e.metrics.ascent = ascent;
    e.metrics.descent = descent;
    e.metrics.height = ascent + descent;
    e.metrics.internalLeading = std::max(0, e.metrics.height - static_cast<int>(std::lround(EmPixelsOf(lf))));
    // Average width as dialog units take it: the 52 Latin letters, rounded.
    int letters = RawWidth(e, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int natural = (letters + 26) / 52;
    if (lf.lfWidth > 0 && natural > 0) e.xScale = double(lf.lfWidth) / natural;
    e.metrics.aveCharWidth = lf.lfWidth > 0 ? lf.lfWidth : natural;
    e.metrics.maxCharWidth = static_cast<int>(std::lround(RawWidth(e, u"W") * e.xScale));
    e.plain = !lf.lfUnderline && !lf.lfStrikeOut && e.xScale == 1.0;
    return fonts_.emplace(std::move(key), e).first->second;
  }

  // Widths are asked for the same texts again and again while controls lay out and paint.
  int CachedWidth(FontEntry& e, std::u16string_view text) {
    auto it = widths_.find(TextKeyView{&e, text});
    if (it != widths_.end()) return it->second;
    // Measured on the layout that will draw it: a text laid out and then painted (a new cell coming into
    // view) is shaped once, not twice.
    const Shaped& s = ShapedText(e, text);
    int w = 0;
    if (s.layout) {
      PangoRectangle logical;
      pango_layout_get_pixel_extents(s.layout, nullptr, &logical);
      w = logical.width;
    } else {
      for (char16_t c : text) w += e.digits->advance[c - u'0'];
    }
    if (e.xScale != 1.0) w = static_cast<int>(std::lround(w * e.xScale));
    if (widths_.size() >= 8192) widths_.clear();
    widths_.emplace(std::piecewise_construct, std::forward_as_tuple(&e, text), std::forward_as_tuple(w));
    return w;
  }

  // Painting draws the same labels again and again: their shaped layouts are kept, with the baseline
  // each line box puts the text on, and its coverage from the first draw on (see KeptMask).
  struct Shaped {
    PangoLayout* layout = nullptr;  // null for a line of digits until a draw through Cairo needs it
    int baseline = 0;
    bool maskTried = false;
    pixman_image_t* mask = nullptr;
    int maskLeft = 0;  // the mask's top-left from the cell's top-left
    int maskTop = 0;
  };
  Shaped& ShapedText(FontEntry& e, std::u16string_view text) {
    auto it = shaped_.find(TextKeyView{&e, text});
    if (it != shaped_.end()) return it->second;
    if (shaped_.size() >= 2048) DropShaped();
    Shaped s;
    if (AllDigits(text) && Digits(e)) {
      s.baseline = e.digits->baseline;
    } else {
      s.layout = NewLayout(e, text);
      s.baseline = Baseline(s.layout);
    }
    return shaped_.emplace(std::piecewise_construct, std::forward_as_tuple(&e, text), std::forward_as_tuple(s))
        .first->second;
  }

  // The layout of a kept text, made when a line of digits is first drawn through Cairo.
  PangoLayout* LayoutOf(FontEntry& e, std::u16string_view text, Shaped& s) {
    if (!s.layout) s.layout = NewLayout(e, text);
    return s.layout;
  }

  static PangoLayout* NewLayout(const FontEntry& e, std::u16string_view text) {
    PangoLayout* layout = pango_layout_copy(e.layout);
    std::string utf8 = mrv::Utf16ToUtf8(text);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    return layout;
  }

  static int Baseline(PangoLayout* layout) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    const int baseline = pango_layout_iter_get_baseline(iter) / PANGO_SCALE;
    pango_layout_iter_free(iter);
    return baseline;
  }

  // The font's digits when each is one whole-pixel glyph and every pair of them shapes, measures and covers
  // exactly as the two alone side by side; null otherwise (each text is then shaped whole).
  const DigitGlyphs* Digits(FontEntry& e) {
    if (e.digitsTried) return e.digits.get();
    e.digitsTried = true;
    if (!e.plain) return nullptr;
    auto digits = std::make_shared<DigitGlyphs>();
    for (int d = 0; d < 10; ++d) {
      const char16_t text[] = {char16_t(u'0' + d), 0};
      PangoLayout* layout = NewLayout(e, text);
      const int baseline = Baseline(layout);
      bool whole = false;
      if (OneGlyphRun(layout)) {
        auto* run = static_cast<PangoGlyphItem*>(pango_layout_get_line_readonly(layout, 0)->runs->data);
        const PangoGlyphInfo& g = run->glyphs->glyphs[0];
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        whole = run->glyphs->num_glyphs == 1 && g.geometry.x_offset == 0 && g.geometry.y_offset == 0 &&
                g.geometry.width % PANGO_SCALE == 0 && logical.x == 0 && logical.width == g.geometry.width &&
                (d == 0 || baseline == digits->baseline);
        digits->advance[d] = g.geometry.width / PANGO_SCALE;
        digits->baseline = baseline;
      }
      if (whole) digits->coverage[d] = RenderCoverage(e, layout, baseline);
      g_object_unref(layout);
      if (!whole || !digits->coverage[d].mask) return nullptr;
    }
    for (int a = 0; a < 10; ++a)
      for (int b = 0; b < 10; ++b) {
        const char16_t text[] = {char16_t(u'0' + a), char16_t(u'0' + b), 0};
        PangoLayout* layout = NewLayout(e, text);
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        bool same = Baseline(layout) == digits->baseline &&
                    logical.width == digits->advance[a] + digits->advance[b] && OneGlyphRun(layout);
        if (same) {
          const Coverage shaped = RenderCoverage(e, layout, digits->baseline);
          const Coverage composed = Compose(*digits, text);
          same = SameCoverage(shaped, composed);
          if (shaped.mask) pixman_image_unref(shaped.mask);
          if (composed.mask) pixman_image_unref(composed.mask);
        }
        g_object_unref(layout);
        if (!same) return nullptr;
      }
    e.digits = std::move(digits);
    return e.digits.get();
  }

  // A line of digits' coverage, each digit's at its pen position; none (null mask) where two digits' covered
  // boxes would meet, as Cairo then adds their coverages where a copy side by side would not.
  static Coverage Compose(const DigitGlyphs& digits, std::u16string_view text) {
    Coverage out;
    int pen = 0, right = 0, top = 0, bottom = 0;
    bool first = true;
    for (char16_t c : text) {
      const Coverage& g = digits.coverage[c - u'0'];
      const int l = pen + g.left, t = g.top;
      const int r = l + pixman_image_get_width(g.mask), b = t + pixman_image_get_height(g.mask);
      if (first) {
        out.left = l, top = t, bottom = b;
        first = false;
      } else {
        if (l < right) return {};
        top = std::min(top, t), bottom = std::max(bottom, b);
      }
      right = r;
      pen += digits.advance[c - u'0'];
    }
    out.top = top;
    out.mask = pixman_image_create_bits(PIXMAN_a8, right - out.left, bottom - top, nullptr, 0);
    if (!out.mask) return {};
    auto* bits = reinterpret_cast<unsigned char*>(pixman_image_get_data(out.mask));
    const int stride = pixman_image_get_stride(out.mask);
    pen = 0;
    for (char16_t c : text) {
      const Coverage& g = digits.coverage[c - u'0'];
      const auto* from = reinterpret_cast<const unsigned char*>(pixman_image_get_data(g.mask));
      const int fromStride = pixman_image_get_stride(g.mask), w = pixman_image_get_width(g.mask);
      for (int y = 0; y < pixman_image_get_height(g.mask); ++y)
        std::memcpy(bits + size_t(g.top - top + y) * stride + (pen + g.left - out.left), from + size_t(y) * fromStride,
                    size_t(w));
      pen += digits.advance[c - u'0'];
    }
    return out;
  }

  static bool SameCoverage(const Coverage& a, const Coverage& b) {
    if (!a.mask || !b.mask || a.left != b.left || a.top != b.top) return false;
    const int w = pixman_image_get_width(a.mask), h = pixman_image_get_height(a.mask);
    if (w != pixman_image_get_width(b.mask) || h != pixman_image_get_height(b.mask)) return false;
    const auto* x = reinterpret_cast<const unsigned char*>(pixman_image_get_data(a.mask));
    const auto* y = reinterpret_cast<const unsigned char*>(pixman_image_get_data(b.mask));
    for (int row = 0; row < h; ++row)
      if (std::memcmp(x + size_t(row) * pixman_image_get_stride(a.mask), y + size_t(row) * pixman_image_get_stride(b.mask),
                      size_t(w)) != 0)
        return false;
    return true;
  }

  void DropShaped() {
    for (auto& s : shaped_) {
      if (s.second.layout) g_object_unref(s.second.layout);
      if (s.second.mask) pixman_image_unref(s.second.mask);
    }
    shaped_.clear();
  }

  // Cairo composites a line's glyphs by adding their coverages into one mask and putting the colour over the
  // target through it (or, for glyphs whose boxes do not overlap, each glyph alone, which is the same). The
  // sum is the same wherever the line lands, as long as it lands on whole pixels, so it is made once, into
  // an A8 surface by the same drawing call, and the colour goes through it with the same pixman operation.
  // Only a line that is one call of glyphs qualifies: one run of one font, no box for a missing glyph, no
  // underline; anything else is several composites, each over the last.
  const Shaped* KeptMask(FontEntry& e, std::u16string_view text) {
    Shaped& s = ShapedText(e, text);
    if (s.mask) return &s;
    // Made at the first draw: the A8 mask costs a little more than one draw through a Cairo context (a third
    // more for a short label) and each later draw through it a fifth of one; a row number scrolled in is
    // drawn again as soon as the current row moves on.
    if (s.maskTried) return nullptr;
    s.maskTried = true;
    if (!e.plain) return nullptr;
    Coverage kept;
    if (!s.layout) kept = Compose(*e.digits, text);
    if (!kept.mask) {
      PangoLayout* layout = LayoutOf(e, text, s);
      if (!OneGlyphRun(layout)) return nullptr;
      kept = RenderCoverage(e, layout, s.baseline);
    }
    if (!kept.mask) return nullptr;
    s.mask = kept.mask;
    s.maskLeft = kept.left;
    s.maskTop = kept.top;
    return &s;
  }

  // A one-run line's coverage through the same drawing call as a draw through Cairo, into A8.
  static Coverage RenderCoverage(const FontEntry& e, PangoLayout* layout, int baseline) {
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    if (ink.width <= 0 || ink.height <= 0) return {};
    // Glyph images may reach a pixel past the ink box Pango rounds out.
    constexpr int kMargin = 2;
    const int shift = e.metrics.ascent - baseline;
    const int left = ink.x - kMargin, top = ink.y + shift - kMargin;
    const int width = ink.width + 2 * kMargin, height = ink.height + 2 * kMargin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return {};
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, -left, shift - top);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Only the covered box is kept: a pixel the mask does not cover is left as it is either way.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (data[size_t(y) * stride + x]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
          y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    Coverage out;
    if (x0 < x1) out.mask = pixman_image_create_bits(PIXMAN_a8, x1 - x0, y1 - y0, nullptr, 0);
    if (out.mask) {
      auto* bits = reinterpret_cast<unsigned char*>(pixman_image_get_data(out.mask));
      const int keptStride = pixman_image_get_stride(out.mask);
      for (int y = y0; y < y1; ++y)
        std::memcpy(bits + size_t(y - y0) * keptStride, data + size_t(y) * stride + x0, size_t(x1 - x0));
      out.left = left + x0;
      out.top = top + y0;
    }
    cairo_surface_destroy(surface);
    return out;
  }

  static bool OneGlyphRun(PangoLayout* layout) {
    if (pango_layout_get_line_count(layout) != 1) return false;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs || line->runs->next) return false;
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    if (!run || !run->glyphs) return false;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i)
      if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
    return true;
  }

  // One solid source per text colour in a row of draws.
  pixman_image_t* Solid(uint32_t pixel) {
    if (solid_ && solidPixel_ == pixel) return solid_;
    if (solid_) pixman_image_unref(solid_);
    // Cairo's 16-bit channels for an 8-bit colour: c / 255 * 65535 + 0.5, which is c * 257.
    pixman_color_t c;
    c.red = static_cast<uint16_t>(((pixel >> 16) & 0xFF) * 257);
    c.green = static_cast<uint16_t>(((pixel >> 8) & 0xFF) * 257);
    c.blue = static_cast<uint16_t>((pixel & 0xFF) * 257);
    c.alpha = static_cast<uint16_t>((pixel >> 24) * 257);
    solid_ = pixman_image_create_solid_fill(&c);
    solidPixel_ = pixel;
    return solid_;
  }

  int RawWidth(FontEntry& e, std::u16string_view text) {
    std::string utf8 = mrv::Utf16ToUtf8(text);
    pango_layout_set_text(e.layout, utf8.data(), static_cast<int>(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(e.layout, nullptr, &logical);
    return logical.width;
  }

  static double EmPixelsOf(const LOGFONTW& lf) {
    if (lf.lfHeight < 0) return -double(lf.lfHeight);
    if (lf.lfHeight > 0) return lf.lfHeight / kCellPerEm;
    // Height 0 asks for the default size: 8 points at the current DPI.
    return std::round(8.0 * mrv::ui::WindowSystem::Dpi() / 72.0);
  }

 private:
  Engine() {
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context_, 96.0);
  }

  // The bundled face's ascent + descent per em; a positive LOGFONT height is a cell height.
  static constexpr double kCellPerEm = 1.164;
  static inline Engine* instance_ = nullptr;
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  std::map<std::u16string, FontEntry> fonts_;  // entries stay put: last_ points into it
  FontEntry* last_ = nullptr;
  LOGFONTW lastFont_{};
  std::unordered_map<TextKey, int, TextKeyHash, TextKeyEqual> widths_;
  std::unordered_map<TextKey, Shaped, TextKeyHash, TextKeyEqual> shaped_;
  pixman_image_t* solid_ = nullptr;
  uint32_t solidPixel_ = 0;
};

// After exit-time release, text is measured as in the fixed mode rather than touching freed objects.
bool UseFixed() { return mrv::ui::TextMeasure::IsFixedAdvance() || !Engine::Get().Alive(); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0 || c == u'\r' || c == u'\n'; }

}  // namespace

double TextEngine::EmPixels(const LOGFONTW& font) { return Engine::EmPixelsOf(font); }

FontMetrics TextEngine::Metrics(const LOGFONTW& font) {
  if (UseFixed()) {
    FontMetrics m;
    m.height = mrv::ui::TextMeasure::FixedLineHeight();
    m.descent = m.height * 3 / 14;
    m.ascent = m.height - m.descent;
    m.aveCharWidth = mrv::ui::TextMeasure::FixedAdvance();
    m.maxCharWidth = m.aveCharWidth;
    return m;
  }
  Engine& e = Engine::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  return e.Entry(font).metrics;
}

int TextEngine::Width(const LOGFONTW& font, std::u16string_view text) {
  if (UseFixed())
    return static_cast<int>(text.size()) * mrv::ui::TextMeasure::FixedAdvance();
  if (text.empty()) return 0;
  Engine& e = Engine::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  return e.CachedWidth(e.Entry(font), text);
}

void TextEngine::Draw(cairo_t* cr, const LOGFONTW& font, double x, double y, std::u16string_view text, double r,
                      double g, double b, double a) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, r, g, b, a);
  if (UseFixed()) {
    // One block per visible unit: pictures made in this mode do not depend on a font file.
    int adv = mrv::ui::TextMeasure::FixedAdvance();
    FontMetrics m = Metrics(font);
    for (size_t i = 0; i < text.size(); ++i) {
      if (IsBlank(text[i])) continue;
      cairo_rectangle(cr, x + double(i) * adv + 1, y + 2, std::max(1, adv - 2), std::max(1, m.ascent - 2));
    }
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  Engine& e = Engine::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  FontEntry& entry = e.Entry(font);
  auto& shaped = e.ShapedText(entry, text);
  PangoLayout* layout = e.LayoutOf(entry, text, shaped);
  cairo_translate(cr, x, y);
  if (entry.xScale != 1.0) cairo_scale(cr, entry.xScale, 1.0);
  // The layout's line box starts at the ascent Pango computes; align it to our rounded ascent.
  cairo_move_to(cr, 0, entry.metrics.ascent - shaped.baseline);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

bool TextEngine::DrawKept(pixman_image_t* target, const RECT* clip, size_t clipCount, const LOGFONTW& font, int x,
                          int y, std::u16string_view text, uint32_t pixel) {
  if (UseFixed() || text.empty() || (pixel >> 24) != 0xFF) return false;
  Engine& e = Engine::Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  const auto* kept = e.KeptMask(e.Entry(font), text);
  if (!kept) return false;
  const int left = x + kept->maskLeft, top = y + kept->maskTop;
  const int right = left + pixman_image_get_width(kept->mask), bottom = top + pixman_image_get_height(kept->mask);
  // Straight onto the pixels, which pixman would also keep within the target's bounds.
  const bool direct = pixman_image_get_format(target) == PIXMAN_a8r8g8b8;
  auto* pixels = pixman_image_get_data(target);
  const size_t stride = static_cast<size_t>(pixman_image_get_stride(target)) / sizeof(uint32_t);
  const int targetWidth = pixman_image_get_width(target), targetHeight = pixman_image_get_height(target);
  const auto* cover = reinterpret_cast<const uint8_t*>(pixman_image_get_data(kept->mask));
  const size_t coverStride = static_cast<size_t>(pixman_image_get_stride(kept->mask));
  pixman_image_t* solid = nullptr;
  for (size_t i = 0; i < clipCount; ++i) {
    const int l = std::max<int>(left, clip[i].left), t = std::max<int>(top, clip[i].top);
    const int r = std::min<int>(right, clip[i].right), b = std::min<int>(bottom, clip[i].bottom);
    if (l >= r || t >= b) continue;
    if (direct) {
      const int dl = std::max(l, 0), dt = std::max(t, 0);
      const int dr = std::min(r, targetWidth), db = std::min(b, targetHeight);
      if (dl >= dr || dt >= db) continue;
      if (CompositeOpaqueThroughMask(pixels + size_t(dt) * stride + dl, stride,
                                     cover + size_t(dt - top) * coverStride + (dl - left), coverStride, dr - dl,
                                     db - dt, pixel))
        continue;
    }
    // Refused for one rectangle, refused for all: a fallback starts before anything is drawn.
    if (!solid && !(solid = e.Solid(pixel))) return false;
    pixman_image_composite32(PIXMAN_OP_OVER, solid, kept->mask, target, 0, 0, l - left, t - top, l, t, r - l, b - t);
  }
  return true;
}

}  // namespace mrv::ui::draw
