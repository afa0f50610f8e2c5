#pragma once
#include <cstdint>

#include "platform/window_host.h"

// Cell state bits.
using GridCellState = std::uint32_t;
constexpr GridCellState GVIS_FOCUSED = 0x01;
constexpr GridCellState GVIS_SELECTED = 0x02;
constexpr GridCellState GVIS_DROPHILITED = 0x04;
constexpr GridCellState GVIS_READONLY = 0x08;
constexpr GridCellState GVIS_FIXED = 0x10;
constexpr GridCellState GVIS_FIXEDROW = 0x20;
constexpr GridCellState GVIS_FIXEDCOL = 0x40;
constexpr GridCellState GVIS_MODIFIED = 0x80;

// Codes a grid reports to its parent.
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_RCLICK = -5;
constexpr int GRIDN_SELCHANGING = -100;
constexpr int GRIDN_SELCHANGED = -101;
constexpr int GRIDN_BEGINEDIT = -105;
constexpr int GRIDN_ENDEDIT = -106;
constexpr int GRIDN_CHANGEBEGIN = -179;
constexpr int GRIDN_CHANGEEND = -180;
constexpr int GRIDN_OPERATION = -183;
constexpr int GRIDN_CHANGEDONE = -184;

// What goes with each notification: the grid's control id, the code and the cell.
using GridNotification = platform::ParentNotification;

// A cell position; (-1, -1) is no cell.
struct CCellID {
  int row = -1;
  int col = -1;
  CCellID() = default;
  CCellID(int r, int c) : row(r), col(c) {}
  bool operator==(const CCellID&) const = default;
};

// A rectangle of cells, bounds included.
struct CCellSpan {
  int minRow = -1;
  int minCol = -1;
  int maxRow = -1;
  int maxCol = -1;
  CCellSpan() = default;
  CCellSpan(int r0, int c0, int r1, int c1) : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
  bool IsValid() const {
    return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && minRow <= maxRow && minCol <= maxCol;
  }
  bool Contains(int row, int col) const {
    return minRow <= row && row <= maxRow && minCol <= col && col <= maxCol;
  }
  bool operator==(const CCellSpan&) const = default;
};

// Key of a cell in the selected-cell maps.
constexpr std::uint32_t SelectedCellKey(int row, int col) {
  return (static_cast<std::uint32_t>(col) << 16) | (static_cast<std::uint32_t>(row) & 0xFFFFu);
}
