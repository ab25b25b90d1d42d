// A tiny 5 x 7 bitmap font for labels in the lab's pictures: digits, upper-
// case letters (lower case is drawn as upper case) and a little punctuation.
// Characters it lacks are drawn as blanks.
#pragma once

#include <string>

#include "app/lab/Png.h"

namespace ollindra::lab {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Draws text with its top-left corner at (left, top), each font pixel a
// scale x scale square, one blank column between characters. Pixels outside
// the image are skipped.
void DrawText(Image& image, int left, int top, const std::string& text, Argb colour, int scale = 1);

// The width in pixels DrawText takes for the text.
int TextWidth(const std::string& text, int scale = 1);

}  // namespace ollindra::lab
