// DrawText's layout rules. Breaks happen at spaces (and between ideographs); the spaces at a break
// belong to neither line. A word
// wider than the line stays whole on its own line (DrawText then reaches past the rectangle, and
// DT_CALCRECT widens it), unless DT_EDITCONTROL asks for the cut between characters an edit control makes.
#include "TextLayout.h"

#include "TextEngine.h"

namespace mrv::ui::draw {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
// Ideographs, kana and full-width forms may break after any character, as DrawText breaks them.
bool BreaksAfter(char16_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// The end of the word starting at `pos` (after any leading spaces).
size_t WordEnd(std::u16string_view text, size_t pos) {
  while (pos < text.size() && text[pos] == u' ') ++pos;
  while (pos < text.size() && text[pos] != u' ') {
    if (BreaksAfter(text[pos++])) break;
    if (pos < text.size() && BreaksAfter(text[pos])) break;
  }
  return pos;
}
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string ExpandTabs(std::u16string_view text, const LOGFONTW& font) {
  // Tab stops every eight average character widths, as DrawText places them.
  int stop = 8 * std::max(1, TextEngine::Metrics(font).aveCharWidth);
  std::u16string out;
  for (char16_t c : text) {
    if (c != u'\t') { out.push_back(c); continue; }
    int w = TextEngine::Width(font, out);
    int space = std::max(1, TextEngine::Width(font, u" "));
    int target = (w / stop + 1) * stop;
    do { out.push_back(u' '); w += space; } while (w < target);
  }
  return out;
}

// Longest prefix of `word` (in units, not splitting a pair) that fits; at least one character.
size_t FitUnits(std::u16string_view word, int maxWidth, const LOGFONTW& font) {
  size_t fit = 0;
  for (size_t n = 1; n <= word.size(); ++n) {
    if (n < word.size() && IsHighSurrogate(word[n - 1]) && IsLowSurrogate(word[n])) continue;
    if (TextEngine::Width(font, word.substr(0, n)) > maxWidth) break;
    fit = n;
  }
  if (fit == 0) fit = (word.size() >= 2 && IsHighSurrogate(word[0]) && IsLowSurrogate(word[1])) ? 2 : 1;
  return std::min(fit, word.size());
}

void WrapParagraph(std::u16string_view para, int maxWidth, bool cutWords, const LOGFONTW& font,
                   std::vector<std::u16string>& out) {
  size_t pos = 0;
  bool any = false;
  while (pos < para.size() || !any) {
    any = true;
    std::u16string_view rest = para.substr(pos);
    if (TextEngine::Width(font, rest) <= maxWidth) { out.emplace_back(rest); return; }
    // Take words while the line fits.
    size_t end = 0, lastFit = 0;
    bool fitted = false;
    while (end < rest.size()) {
      size_t wordEnd = WordEnd(rest, end);
      if (TextEngine::Width(font, rest.substr(0, wordEnd)) > maxWidth) break;
      lastFit = wordEnd;
      fitted = true;
      end = wordEnd;
    }
    size_t take;
    if (fitted && lastFit > 0) {
      take = lastFit;
      out.emplace_back(rest.substr(0, take));
    } else {
      // The first word alone is too wide.
      size_t lead = 0;
      while (lead < rest.size() && rest[lead] == u' ') ++lead;
      size_t wordEnd = WordEnd(rest, lead);
      if (cutWords) {
        take = lead + FitUnits(rest.substr(lead, wordEnd - lead), maxWidth, font);
      } else {
        take = wordEnd;
      }
      out.emplace_back(rest.substr(0, take));
    }
    pos += take;
    while (pos < para.size() && para[pos] == u' ') ++pos;
    if (pos >= para.size()) return;
  }
}

}  // namespace

std::u16string StripPrefixes(std::u16string_view text, int* underline) {
  std::u16string out;
  int u = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out.push_back(u'&');
        ++i;
        continue;
      }
      if (i + 1 < text.size()) u = static_cast<int>(out.size());
      continue;
    }
    out.push_back(text[i]);
  }
  if (underline) *underline = u;
  return out;
}

std::u16string FitWithEllipsis(std::u16string_view line, int maxWidth, const LOGFONTW& font) {
  if (TextEngine::Width(font, line) <= maxWidth) return std::u16string(line);
  size_t n = line.size();
  while (n > 0) {
    --n;
    if (n > 0 && IsLowSurrogate(line[n]) && IsHighSurrogate(line[n - 1])) --n;
    std::u16string candidate(line.substr(0, n));
    candidate += u"...";
    if (TextEngine::Width(font, candidate) <= maxWidth) return candidate;
  }
  return u"...";
}

TextBlock LayoutText(std::u16string_view text, UINT format, int maxWidth, const LOGFONTW& font) {
  TextBlock block;
  block.lineHeight = TextEngine::Metrics(font).height;
  int underline = -1;
  std::u16string body = (format & DT_NOPREFIX) ? std::u16string(text) : StripPrefixes(text, &underline);
  if (format & DT_EXPANDTABS) body = ExpandTabs(body, font);

  std::vector<std::u16string> raw;
  if (format & DT_SINGLELINE) {
    raw.push_back(std::move(body));
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= body.size(); ++i) {
      if (i == body.size() || body[i] == u'\r' || body[i] == u'\n') {
        std::u16string_view para(body.data() + start, i - start);
        if ((format & DT_WORDBREAK) && maxWidth >= 0)
          WrapParagraph(para, maxWidth, (format & DT_EDITCONTROL) != 0, font, raw);
        else
          raw.emplace_back(para);
        if (i < body.size() && body[i] == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n') ++i;
        start = i + 1;
      }
    }
  }
  int consumed = 0;
  for (auto& r : raw) {
    TextLine line;
    const int size = static_cast<int>(r.size());
    if (underline >= consumed && underline < consumed + size) line.underline = underline - consumed;
    consumed += size;
    line.text = std::move(r);
    line.width = TextEngine::Width(font, line.text);
    if ((format & DT_END_ELLIPSIS) && maxWidth >= 0 && line.width > maxWidth) {
      line.text = FitWithEllipsis(line.text, maxWidth, font);
      line.width = TextEngine::Width(font, line.text);
    }
    block.width = std::max(block.width, line.width);
    block.lines.push_back(std::move(line));
  }
  return block;
}

}  // namespace mrv::ui::draw
