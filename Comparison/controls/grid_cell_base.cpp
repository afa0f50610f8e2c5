/*
 * Draws and measures a cell using its own attributes, completed by the default cell that its grid
 * picks from the cell's fixed-row and fixed-column state bits. Draw settles the colours first,
 * then fills the background, adds the edges of fixed cells and puts the text inside what is left.
 * Measuring uses the same font and margin getters as drawing. The cell must have been given its
 * grid before it can be drawn.
 */
#include "Comparison/controls/grid_cell_base.h"

#include "Comparison/controls/grid_ctrl.h"
#include "Comparison/controls/grid_default_cell.h"
#include "Comparison/controls/text_contrast.h"
#include "platform/system_settings.h"

using platform::ColorRef;
using platform::Rect;
using platform::Size;
using platform::SysColor;

// The choice rests on the state bits, not on the cell's position, so a cell moved into a fixed
// area needs its bits set to pick up the matching defaults.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
  CGridCtrl* grid = GetGrid();
  if (!grid) return nullptr;
  return grid->GetDefaultCell(IsFixedRow(), IsFixedColumn());
}

bool CGridCellBase::Draw(platform::IDeviceContext* dc, int row, int col, Rect rect, bool eraseBackground) {
  CGridCtrl* grid = GetGrid();
  // Leaving here, before SaveDC, means there is no saved state to restore.
  if (!grid || !dc || rect.right - rect.left <= 0 || rect.bottom - rect.top <= 0) return false;
  platform::ISystemSettings& sys = platform::SystemSettings();
  CGridDefaultCell* def = GetDefaultCell();

  int saved = dc->SaveDC();
  dc->SetTransparentBackground();

  // Kept apart from textColor, which the default cell may replace: the contrast step below must
  // still know whether the cell had a text colour of its own.
  const ColorRef ownTextColor = GetForeColor();
  ColorRef textColor = ownTextColor;
  if (textColor == platform::kColorDefault && def) textColor = def->GetForeColor();
  ColorRef backColor = GetBackColor();
  if (backColor == platform::kColorDefault) {
    if (def) backColor = def->GetBackColor();
  } else {
    eraseBackground = true;
    // A cell given its own fill (a deep difference colour) keeps its text
    // readable on it unless it was given its own text colour too.
    if (ownTextColor == platform::kColorDefault) textColor = ReadableTextColour(backColor, textColor);
  }

  const GridCellState state = GetState();
  // Fills stop short of their right and bottom edges, while rect names its last pixels. A rect
  // from 0 to 9 covers 10 pixels and so needs a fill from 0 to 10.
  const Rect fillRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  // Focus is tested before selection, so a cell that is only focused keeps its own colours and
  // gets a frame, while one that is both takes the highlight colours as well as the frame.
  if (state & GVIS_FOCUSED) {
    if (state & GVIS_SELECTED) {
      backColor = sys.Color(SysColor::Highlight);
      textColor = sys.Color(SysColor::HighlightText);
      eraseBackground = true;
    }
    if (eraseBackground) dc->FillSolidRect(fillRect, backColor);
    if (grid->GetFrameFocusCell() && grid->HasKeyboardFocus()) dc->FrameRect(rect, textColor);
    dc->SetTextColor(textColor);
  } else if (state & GVIS_SELECTED) {
    dc->FillSolidRect(fillRect, sys.Color(SysColor::Highlight));
    dc->SetTextColor(sys.Color(SysColor::HighlightText));
  } else {
    if (eraseBackground) dc->FillSolidRect(fillRect, backColor);
    dc->SetTextColor(textColor);
  }

  if ((state & GVIS_FIXED) && grid->GetGridLines() != 0) {
    CCellID focus = grid->GetFocusCell();
    // The fixed cells in the focus cell's row and column look pressed in.
    bool besideFocus = grid->GetTrackFocusCell() && grid->IsValidCell(focus) &&
                       (focus.row == row || focus.col == col);
    if (besideFocus) {
      dc->DrawEdgeSunkenInner(fillRect);
      rect = Rect{rect.left + 1, rect.top + 1, rect.right, rect.bottom};
    } else {
      const platform::Point light[3] = {{rect.right, rect.top}, {rect.left, rect.top}, {rect.left, rect.bottom}};
      dc->Polyline(light, 3, sys.Color(SysColor::Highlight3D));
      const platform::Point dark[3] = {{rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
      dc->Polyline(dark, 3, sys.Color(SysColor::DarkShadow3D));
      rect = Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
  }

  // With no font from the default cell, the text is drawn in whatever font the context already
  // has.
  if (const platform::LogFont* font = GetGdiFont()) dc->SelectFont(font);

  const int margin = static_cast<int>(GetMargin());
  // The margin keeps text off the cell's sides. A single centred line sits
  // in the middle anyway: margins above and below it would only clip the
  // text of rows too low to hold them.
  const unsigned flags = GetDrawFlags();
  const bool centredLine = (flags & platform::DT_SINGLELINE) && (flags & platform::DT_VCENTER);
  const int vmargin = centredLine ? 0 : margin;
  rect = Rect{rect.left + margin, rect.top + vmargin, rect.right - margin, rect.bottom - vmargin};
  rect.right += 1;
  rect.bottom += 1;
  // An override can alter the area here, after edges and margins are taken off; the base version
  // leaves it as it is. With left 0, right 99 and margin 3 in a cell without edges, DrawText gets
  // 3 to 98.
  GetTextArea(&rect);
  rect.right += 1;
  rect.bottom += 1;
  // DT_NOPREFIX makes an ampersand in the text appear as itself instead of underlining the next
  // character.
  dc->DrawText(GetDisplayText(), rect, flags | platform::DT_NOPREFIX);

  // Undoes the font, text colour and background mode set above, so the next cell drawn on this
  // context does not inherit them.
  dc->RestoreDC(saved);
  return true;
}

bool CGridCellBase::GetTextArea(Rect*) const { return true; }

Size CGridCellBase::GetTextExtent(const char* text, platform::IDeviceContext* dc) const {
  CGridDefaultCell* def = GetDefaultCell();
  Size size;
  platform::ITextMeasurer* measurer = nullptr;
  if (!dc && text) measurer = platform::SystemSettings().ScreenMeasurer();
  // Without text, or without anything to measure on, the default cell's stored size is the answer,
  // with no margin added; without a default cell it is zero.
  if ((!dc && !measurer) || !text) {
    if (!def) return Size{};
    return Size{def->GetWidth(), def->GetHeight()};
  }
  if (dc) {
    const platform::LogFont* previous = nullptr;
    const platform::LogFont* font = GetGdiFont();
    if (font) previous = dc->SelectFont(font);
    size = dc->TextExtent(text);
    if (font) dc->SelectFont(previous);
  } else {
    size = measurer->TextExtent(GetGdiFont(), text);
  }
  // The margin counts on both sides: text of 50 by 12 with margin 3 needs 56 by 18.
  const int margin = static_cast<int>(GetMargin());
  size.cx += 2 * margin;
  size.cy += 2 * margin;
  return size;
}

// Adds one pixel each way to the text's size and another for a fixed cell, whose edges take room
// in Draw. A text extent of 56 by 18 gives 57 by 19, or 58 by 20 when fixed.
Size CGridCellBase::GetCellExtent(platform::IDeviceContext* dc) const {
  Size size = GetTextExtent(GetText(), dc);
  size.cx += 1;
  size.cy += 1;
  if (IsFixed()) {
    size.cx += 1;
    size.cy += 1;
  }
  return size;
}

bool CGridCellBase::OnSetCursor() {
  if (CGridCtrl* grid = GetGrid()) grid->SetHostCursor(platform::CursorShape::Arrow);
  return true;
}
