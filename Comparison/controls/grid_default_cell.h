#pragma once
#include <optional>

#include "Comparison/controls/grid_cell.h"

// Supplies what ordinary cells leave unset, and the default row height and
// column width measured from its font.
class CGridDefaultCell : public CGridCell {
 public:
  // Flags every default cell starts with: left, vertically centred, one line,
  // no prefix, ellipsis at the end.
  static constexpr unsigned kInitialFlags = platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE |
                                            platform::DT_NOPREFIX | platform::DT_END_ELLIPSIS;

  CGridDefaultCell();

  void SetState(GridCellState) override {}
  GridCellState GetState() const override { return state_ | GVIS_READONLY; }
  void SetFont(const platform::LogFont* font) override;
  unsigned GetDrawFlags() const override { return drawFlags_; }
  unsigned GetMargin() const override { return margin_; }
  const platform::LogFont* GetFont() const override { return font_.get(); }
  const platform::LogFont* GetGdiFont() const override { return fontObject_ ? &*fontObject_ : nullptr; }

  virtual int GetWidth() const { return width_; }
  virtual int GetHeight() const { return height_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::optional<platform::LogFont> fontObject_;
};
