// gallery --out FILE.png [--side F]
// One picture that shows what the flake settings do: every colour scheme
// (columns) for a few parameter sets (rows), then the opacity setting and the
// preview's white flake, over a dark background. Each flake is composited five
// times, as the saver draws every cell on five ticks.
#include <cstdio>
#include <ostream>
#include <string>

#include "app/lab/Args.h"
#include "app/lab/Font.h"
#include "app/lab/Lab.h"
#include "app/lab/Support.h"
#include "platform/sim/MemoryScreen.h"

namespace ollindra::lab {

namespace {

// Opaque, as the finished picture must be: Composite writes alpha 255 whatever the sprite's own
// alpha is.
constexpr Argb kBackground = MakeArgb(255, 16, 22, 38);
constexpr Argb kTextColour = MakeArgb(255, 220, 226, 240);
constexpr Argb kDimTextColour = MakeArgb(255, 140, 150, 175);
// The caption in RunGallery spells out this count as 5, so the two must change together.
constexpr int kDraws = 5;
constexpr int kScale = 2;  // font scale
// Height of one text line: the glyph and three font pixels of spacing, scaled.
constexpr int kLine = (kGlyphHeight + 3) * kScale;

// The cursor the cursor-driven schemes (3, 9, 10) see in the picture.
constexpr int kCurCol = 3, kCurRow = 2, kGridRows = 16;

struct ParamSet {
  Params p;
  const char* text;
};

// The L suffix gives the values full long double precision, as ParseReal does for typed ones. The
// text is what the row label shows. The first set also serves the opacity row, whose caption
// quotes it, and the label column is measured on "0.75,0.15,0.05", so a longer text needs that
// string changed.
const ParamSet kParamSets[] = {
    {{0.5L, 0.5L, 0.5L}, "0.5,0.5,0.5"},
    {{0.2L, 0.9L, 0.3L}, "0.2,0.9,0.3"},
    {{1.0L, 0.4L, 0.8L}, "1.0,0.4,0.8"},
    {{0.75L, 0.15L, 0.05L}, "0.75,0.15,0.05"},
    {{1.3L, 1.2L, 0.1L}, "1.3,1.2,0.1"},
};

// Composites the sprite over the picture by its alpha, kDraws times.
void Composite(Image& image, const Image& sprite, int left, int top) {
  // Each pass blends over what the previous one left in the picture, so a half-transparent pixel
  // grows denser with every draw.
  for (int draw = 0; draw < kDraws; ++draw)
    for (int y = 0; y < sprite.height; ++y)
      for (int x = 0; x < sprite.width; ++x) {
        // Skips pixels off the picture, so a sprite may overlap its edge.
        if (!image.Contains(left + x, top + y)) continue;
        const Argb s = sprite.At(x, y);
        const Argb d = image.At(left + x, top + y);
        const int a = static_cast<int>(s >> 24);
        auto ch = [&](int shift) {
          return sim::BlendChannel(static_cast<int>((s >> shift) & 0xFF), static_cast<int>((d >> shift) & 0xFF), a);
        };
        image.Set(left + x, top + y, MakeArgb(255, ch(16), ch(8), ch(0)));
      }
}

int RunGallery(const std::vector<std::string>& args, std::ostream&, std::ostream&) {
  const Options o(args, {{"--out"}, {"--side"}});
  const std::string path = o.Text("--out");
  const int side = static_cast<int>(o.Int("--side", 16, 400, 112));

  // The label column fits the longest parameter text, with 12 pixels on its left and 12 on its
  // right.
  const int labelWidth = TextWidth("0.75,0.15,0.05", kScale) + 24;
  // A column is as wide as the flake with its margin or the widest heading, whichever is larger.
  // The default side of 112 gives at least 128.
  const int cell = std::max(side + 16, TextWidth("COLOR_S 10", kScale) + 12);
  const int titleHeight = 4 * kLine;
  const int headerHeight = kLine + 6;
  const int rowHeight = side + 16;
  const int paramRows = static_cast<int>(sizeof kParamSets / sizeof kParamSets[0]);
  // Eleven columns serve both parts: schemes 0 to 10 above, and ten opacities with the preview
  // flake below.
  const int width = labelWidth + 11 * cell + 8;
  // Adds up the same steps by which `top` moves down below: title, header, parameter rows,
  // caption, opacity row, its labels and a margin. A new row or line has to be added here too, or
  // it falls outside the picture.
  const int height = titleHeight + headerHeight + paramRows * rowHeight + kLine + rowHeight + kLine + 12;
  Image image(width, height, kBackground);

  DrawText(image, 12, 10, "OLLINDRA FLAKES: COLOUR SCHEME (COLOR_S) ACROSS, FRACTAL PARAMETERS A,B,C DOWN", kTextColour,
           kScale);
  DrawText(image, 12, 10 + kLine,
           "TRANSPARENT 10. EACH FLAKE DRAWN 5 TIMES, AS THE SAVER DOES. SCHEMES 3, 9, 10 USE THE CURSOR:", kDimTextColour,
           kScale);
  DrawText(image, 12, 10 + 2 * kLine,
           "COLUMN " + std::to_string(kCurCol) + ", ROW " + std::to_string(kCurRow) + " OF " +
               std::to_string(kGridRows) + " ROWS.",
           kDimTextColour, kScale);

  int top = titleHeight;
  DrawText(image, 12, top, "A,B,C", kTextColour, kScale);
  for (int scheme = 0; scheme <= 10; ++scheme) {
    const std::string label = "COLOR_S " + std::to_string(scheme);
    // Headings and flakes are each centred in their cell by half the spare width, so they share an
    // axis.
    DrawText(image, labelWidth + scheme * cell + (cell - TextWidth(label, kScale)) / 2, top, label, kTextColour, kScale);
  }
  top += headerHeight;

  for (const ParamSet& set : kParamSets) {
    DrawText(image, 12, top + (side - kGlyphHeight * kScale) / 2, set.text, kTextColour, kScale);
    for (int scheme = 0; scheme <= 10; ++scheme) {
      // A fresh set of settings for each flake; transparent keeps its default, which the caption
      // gives as 10.
      SpriteSettings s;
      s.side = side;
      s.params = set.p;
      s.colour = scheme;
      s.curCol = kCurCol;
      s.curRow = kCurRow;
      s.gridRows = kGridRows;
      Composite(image, RenderSprite(s), labelWidth + scheme * cell + (cell - side) / 2, top);
    }
    top += rowHeight;
  }

  // The opacity setting, and the preview's flake (white, alpha 255 x shade).
  DrawText(image, 12, top, "TRANSPARENT 1 TO 10 (COLOR_S 0, A,B,C 0.5,0.5,0.5), THEN THE WHITE FLAKE OF THE PREVIEW",
           kTextColour, kScale);
  top += kLine;
  // Steps 1 to 10 are the opacity values. Step 11 fills the last column with the monochrome flake
  // at transparent 10; its left edge is 10 cells past the label column.
  for (int t = 1; t <= 11; ++t) {
    SpriteSettings s;
    s.side = side;
    s.params = kParamSets[0].p;
    s.transparent = t <= 10 ? t : 10;
    s.mono = t == 11;
    const int left = labelWidth + (t - 1) * cell + (cell - side) / 2;
    Composite(image, RenderSprite(s), left, top);
    const std::string label = t <= 10 ? "T " + std::to_string(t) : "PREVIEW";
    DrawText(image, labelWidth + (t - 1) * cell + (cell - TextWidth(label, kScale)) / 2, top + side + 2, label,
             kDimTextColour, kScale);
  }

  std::string error;
  // The picture is written only once it is complete; a failed write throws the writer's own
  // message.
  if (!WritePng(path, image, &error)) throw std::runtime_error(error);
  return kExitOk;
}

}  // namespace

}  // namespace ollindra::lab

OLLINDRA_LAB_COMMAND(Gallery, {"gallery", "--out FILE.png [--side F]", &ollindra::lab::RunGallery})
