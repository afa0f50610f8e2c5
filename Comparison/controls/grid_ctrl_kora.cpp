/*
 * Turns Ctrl with an arrow key into arithmetic on the selected cells. The key handler picks an
 * expression, and ApplyOperationToSelection parses it, rewrites the cells that are not read-only
 * and notifies the parent around the change. Other keys go to the base grid.
 */
#include "Comparison/controls/grid_ctrl_kora.h"

#include <cstring>

#include "Comparison/controls/c_locale_text.h"
#include "platform/system_settings.h"

void CGridCtrlKORA::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
  if (platform::SystemSettings().IsKeyDown(platform::VK_CONTROL)) {
    const char* expression = nullptr;
    switch (nChar) {
      case platform::VK_LEFT: expression = "*0.95"; break;
      case platform::VK_UP: expression = "*1.01"; break;
      case platform::VK_RIGHT: expression = "*1.05"; break;
      case platform::VK_DOWN: expression = "*0.99"; break;
      default: break;
    }
    if (expression) {
      ApplyOperationToSelection(expression);
      return;
    }
  }
  CGridCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGridCtrlKORA::ApplyOperationToSelection(std::string expression) {
  if (selectedCells_.empty()) return;
  const char* blanks = " \t\r\n\v\f";
  // For a string of blanks, npos + 1 wraps to 0 and everything is erased.
  expression.erase(expression.find_last_not_of(blanks) + 1);
  expression.erase(0, std::min(expression.size(), expression.find_first_not_of(blanks)));
  // Without an operator the number is added: "5" turns 200 into 205, while "%5" gives 210.
  char op = '+';
  if (!expression.empty() && std::strchr("%*+-/=", expression[0])) {
    op = expression[0];
    expression.erase(0, 1);
  }
  const float operand = static_cast<float>(AtofC(expression.c_str()));

  NotifyParent(0, 0, GRIDN_OPERATION);
  NotifyParent(0, 0, GRIDN_CHANGEBEGIN);
  // Parent handlers run inside the loop, so it walks a copy that changes to selectedCells_ cannot
  // disturb.
  const auto cells = selectedCells_;
  for (const auto& [key, cell] : cells) {
    (void)key;
    if (GetCellState(cell.row, cell.col) & GVIS_READONLY) continue;
    const double old = static_cast<float>(AtofC(GetCellText(cell.row, cell.col).c_str()));
    const double arg = operand;
    double value = old;
    switch (op) {
      case '%': value = old * (100.0 + arg) / 100.0; break;
      case '*': value = old * arg; break;
      case '+': value = old + arg; break;
      case '-': value = old - arg; break;
      case '/': value = old / arg; break;
      case '=': value = arg; break;
      default: break;
    }
    // The result is rounded to float and written with six decimals, so smaller digits are lost.
    FormatCellText(cell.row, cell.col, "%f", static_cast<double>(static_cast<float>(value)));
    NotifyParent(cell, GRIDN_ENDEDIT);
    RedrawCell(cell, nullptr);
  }
  NotifyParent(0, 0, GRIDN_CHANGEEND);
  NotifyParent(0, 0, GRIDN_CHANGEDONE);
}
