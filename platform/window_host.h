#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi_types.h"

namespace platform {

class IDeviceContext;

enum class ScrollBarKind { Horizontal, Vertical };

// Cursor shapes a control asks for.
enum class CursorShape { Arrow, SizeWestEast, SizeNorthSouth, SizeAll, Cross };

// What a control reports to its parent. The parent answers at once; a
// receiver that ignores the code answers 0.
struct ParentNotification {
  int controlId = 0;
  int code = 0;
  int row = 0;
  int column = 0;
  // A command (a button-style "clicked" message) rather than a notification.
  bool command = false;
};

// The command code of a click, as a button sends it.
constexpr int kCommandClicked = 0;

// The window side of one control: everything a control needs of the window it
// lives in, with client coordinates in pixels. The control owns no window of
// its own; the host widget forwards its events to the control's handlers.
class IWindowHost {
 public:
  virtual ~IWindowHost() = default;

  // --- the window itself ---
  virtual bool Exists() const = 0;
  virtual int ControlId() const = 0;
  virtual Rect ClientRect() const = 0;  // (0, 0, width, height)
  // Whole client area, or one rectangle (right and bottom excluded).
  virtual void Invalidate(bool erase) = 0;
  virtual void InvalidateRect(const Rect& rect, bool erase) = 0;
  // A device context for drawing outside a paint event, or null when the
  // window cannot be drawn on at once (the caller then invalidates instead).
  virtual std::unique_ptr<IDeviceContext> ClientDC() = 0;

  // --- focus and capture ---
  virtual bool HasFocus() const = 0;
  virtual void SetFocus() = 0;
  virtual void SetCapture() = 0;
  virtual void ReleaseCapture() = 0;
  virtual bool HasCapture() const = 0;

  // --- timers: the control's OnTimer(id) is called every interval ---
  // Returns the id, or 0 when no timer could be had.
  virtual unsigned SetTimer(unsigned id, unsigned intervalMs) = 0;
  virtual void KillTimer(unsigned id) = 0;

  // --- cursor ---
  virtual void SetCursor(CursorShape shape) = 0;
  virtual Point CursorPos() const = 0;  // screen coordinates
  virtual Point ScreenToClient(Point screen) const = 0;
  virtual Point ClientToScreen(Point client) const = 0;

  // --- scroll bars ---
  // Range min..max with a page of `page`; a bar that cannot scroll is
  // disabled (disableNoScroll) rather than hidden.
  virtual void SetScrollRange(ScrollBarKind bar, int min, int max, int page, bool disableNoScroll) = 0;
  virtual int ScrollPos(ScrollBarKind bar) const = 0;
  virtual void SetScrollPos(ScrollBarKind bar, int pos) = 0;
  // Where the user is dragging the thumb (32 bits, as the bar reports it).
  virtual int ScrollTrackPos(ScrollBarKind bar) const = 0;
  virtual void ShowScrollBar(ScrollBarKind bar, bool show) = 0;
  virtual bool IsScrollBarShown(ScrollBarKind bar) const = 0;
  virtual void EnableScrollBar(ScrollBarKind bar, bool enable) = 0;

  // --- the parent ---
  // Delivered at once; the answer is the parent's (0 when there is none).
  virtual std::intptr_t NotifyParent(const ParentNotification& notification) = 0;
  // Runs `command` later, from the event loop, after the current handler.
  // A host that goes away drops the commands it still holds.
  virtual void PostCommand(std::function<void()> command) = 0;

  // --- tooltip (text in Windows-1252 bytes) ---
  virtual void SetToolTipText(const std::string& text) = 0;
  virtual void ShowToolTip(Point client, const std::string& text) = 0;
  virtual void HideToolTip() = 0;
};

}  // namespace platform
