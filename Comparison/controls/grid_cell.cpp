/*
 * Draw flags, margin and font resolve in two steps: a value set on the cell wins, otherwise the
 * default cell for its position is asked. A cell without a grid has no default cell, so it gets 0
 * or null. The default cell starts from the system message font, and its SetFont derives the
 * margin and fallback size from the font it is given.
 */
#include "Comparison/controls/grid_cell.h"

#include "Comparison/controls/grid_default_cell.h"
#include "platform/system_settings.h"

void CGridCell::SetFont(const platform::LogFont* font) {
  if (!font) {
    font_.reset();
    return;
  }
  if (!font_) font_ = std::make_unique<platform::LogFont>();
  *font_ = *font;
}

unsigned CGridCell::GetDrawFlags() const {
  if (drawFlags_ != kDefaultFlags) return drawFlags_;
  CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetDrawFlags() : 0;
}

const platform::LogFont* CGridCell::GetFont() const {
  if (font_) return font_.get();
  CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetFont() : nullptr;
}

const platform::LogFont* CGridCell::GetGdiFont() const {
  CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetGdiFont() : nullptr;
}

unsigned CGridCell::GetMargin() const {
  if (margin_ != kDefaultMargin) return margin_;
  CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetMargin() : 0;
}

CGridDefaultCell::CGridDefaultCell() {
  drawFlags_ = kInitialFlags;
  foreColor_ = platform::kColorDefault;
  backColor_ = platform::kColorDefault;
  platform::LogFont message = platform::SystemSettings().MessageFont();
  SetFont(&message);
}

void CGridDefaultCell::SetFont(const platform::LogFont* font) {
  if (!font) return;
  fontObject_ = *font;
  CGridCell::SetFont(font);
  // A new font replaces any margin set before. If the sample text measures 90 by 13, the width
  // becomes 90 and the height 19, since 13 * 3 / 2 drops the half.
  if (platform::ITextMeasurer* screen = platform::SystemSettings().ScreenMeasurer()) {
    SetMargin(static_cast<unsigned>(screen->TextExtent(&*fontObject_, " ").cx));
    platform::Size extent = screen->TextExtent(&*fontObject_, " XXXXXXXXXXXX ");
    width_ = extent.cx;
    height_ = extent.cy * 3 / 2;
  } else {
    SetMargin(3);
    width_ = 40;
    height_ = 16;
  }
}
