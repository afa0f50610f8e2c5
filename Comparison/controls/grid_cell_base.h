#pragma once
#include <string>

#include "Comparison/controls/grid_types.h"
#include "platform/device_context.h"
#include "platform/gdi_types.h"
#include "platform/log_font.h"

class CGridCtrl;
class CGridDefaultCell;

// One cell of a grid: text, state bits and drawing attributes. Attributes a
// cell leaves unset come from the grid's default cell for its position.
class CGridCellBase {
 public:
  virtual ~CGridCellBase() = default;

  virtual void SetText(const char* text) = 0;
  virtual void SetState(GridCellState state) { state_ = state; }
  virtual void SetDrawFlags(unsigned flags) = 0;
  virtual void SetForeColor(platform::ColorRef color) = 0;
  virtual void SetBackColor(platform::ColorRef color) = 0;
  virtual void SetFont(const platform::LogFont* font) = 0;
  virtual void SetMargin(unsigned margin) = 0;
  virtual void SetGrid(CGridCtrl* grid) = 0;

  virtual const char* GetText() const = 0;
  virtual const char* GetDisplayText() const = 0;
  virtual GridCellState GetState() const { return state_; }
  virtual unsigned GetDrawFlags() const = 0;
  virtual platform::ColorRef GetForeColor() const = 0;
  virtual platform::ColorRef GetBackColor() const = 0;
  virtual const platform::LogFont* GetFont() const = 0;
  // The font to draw with (null: the surface's own).
  virtual const platform::LogFont* GetGdiFont() const = 0;
  virtual CGridCtrl* GetGrid() const = 0;
  virtual unsigned GetMargin() const = 0;
  virtual CGridDefaultCell* GetDefaultCell() const;

  bool IsFocused() const { return (GetState() & GVIS_FOCUSED) != 0; }
  bool IsFixed() const { return (GetState() & GVIS_FIXED) != 0; }
  bool IsFixedColumn() const { return (GetState() & GVIS_FIXEDCOL) != 0; }
  bool IsFixedRow() const { return (GetState() & GVIS_FIXEDROW) != 0; }
  bool IsSelected() const { return (GetState() & GVIS_SELECTED) != 0; }
  bool IsReadOnly() const { return (GetState() & GVIS_READONLY) != 0; }
  bool IsModified() const { return (GetState() & GVIS_MODIFIED) != 0; }

  // Draws the cell into rect (right and bottom are its last pixels).
  virtual bool Draw(platform::IDeviceContext* dc, int row, int col, platform::Rect rect, bool eraseBackground);
  virtual bool GetTextArea(platform::Rect* rect) const;
  // The size text needs, margins included; dc null measures on the screen.
  virtual platform::Size GetTextExtent(const char* text, platform::IDeviceContext* dc) const;
  virtual platform::Size GetCellExtent(platform::IDeviceContext* dc) const;
  virtual bool OnSetCursor();

 protected:
  GridCellState state_ = 0;
};
