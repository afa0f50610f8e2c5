#pragma once
#include <string>

#include "Comparison/controls/grid_ctrl.h"

// The program's grid base: Ctrl+arrow keys scale the selected values.
class CGridCtrlKORA : public CGridCtrl {
 public:
  CGridCtrlKORA() : CGridCtrl(0, 0, 0, 0) {}
  ~CGridCtrlKORA() override = default;

  // Applies "<op><number>" (op one of % * + - / =, + when missing) to every
  // selected cell that is not read-only.
  void ApplyOperationToSelection(std::string expression);
  void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
};
