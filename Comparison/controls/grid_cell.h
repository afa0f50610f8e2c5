/*
 * Stores one cell's text, attributes and grid pointer, with marker values standing for attributes
 * that were not set. The flag, margin and font getters resolve those markers through the default
 * cell, while the colour getters hand them on.
 */
#pragma once
#include <memory>
#include <string>

#include "Comparison/controls/grid_cell_base.h"

// The cell a grid makes for every position. Unset attributes (the marker
// values below) are taken from the default cell.
class CGridCell : public CGridCellBase {
 public:
  // The marker is all bits set rather than 0, so a cell can hold 0 as a flag or margin value of
  // its own.
  static constexpr unsigned kDefaultFlags = 0xFFFFFFFFu;
  static constexpr unsigned kDefaultMargin = 0xFFFFFFFFu;

  void SetText(const char* text) override { text_ = text ? text : ""; }
  void SetDrawFlags(unsigned flags) override { drawFlags_ = flags; }
  void SetForeColor(platform::ColorRef color) override { foreColor_ = color; }
  void SetBackColor(platform::ColorRef color) override { backColor_ = color; }
  void SetFont(const platform::LogFont* font) override;
  void SetMargin(unsigned margin) override { margin_ = margin; }
  void SetGrid(CGridCtrl* grid) override { grid_ = grid; }

  const char* GetText() const override { return text_.c_str(); }
  const char* GetDisplayText() const override { return GetText(); }
  unsigned GetDrawFlags() const override;
  // May return kColorDefault; Draw looks up the default cell's colour itself, because it must know
  // whether the cell had its own.
  platform::ColorRef GetForeColor() const override { return foreColor_; }
  platform::ColorRef GetBackColor() const override { return backColor_; }
  const platform::LogFont* GetFont() const override;
  const platform::LogFont* GetGdiFont() const override;
  CGridCtrl* GetGrid() const override { return grid_; }
  unsigned GetMargin() const override;

 protected:
  std::string text_;
  unsigned drawFlags_ = kDefaultFlags;
  platform::ColorRef foreColor_ = platform::kColorDefault;
  platform::ColorRef backColor_ = platform::kColorDefault;
  std::unique_ptr<platform::LogFont> font_;
  unsigned margin_ = kDefaultMargin;
  // Not owned; while null, no default cell can be found and Draw returns false.
  CGridCtrl* grid_ = nullptr;
};
