#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/doubles/recording_device_context.h"
#include "platform/window_host.h"

namespace platform {

// A window host without a window: records what the control asks for, runs
// timers and posted commands only when the test says so, and answers the
// cursor position and the parent's replies from a script. Scroll bars keep
// their position inside min .. max - page + 1, as real bars do.
class FakeWindowHost : public IWindowHost {
 public:
  struct Bar {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int track = 0;
    bool shown = false;
    bool enabled = true;
    bool disableNoScroll = false;
    int rangeCalls = 0;
  };
  struct Invalidation {
    std::optional<Rect> rect;  // nullopt: the whole client area
    bool erase = false;
  };

  bool Exists() const override { return exists; }
  int ControlId() const override { return controlId; }
  Rect ClientRect() const override;
  void Invalidate(bool erase) override { invalidations.push_back({std::nullopt, erase}); }
  void InvalidateRect(const Rect& rect, bool erase) override { invalidations.push_back({rect, erase}); }
  std::unique_ptr<IDeviceContext> ClientDC() override;

  bool HasFocus() const override { return focused; }
  void SetFocus() override { focused = true; }
  void SetCapture() override { captured = true; }
  void ReleaseCapture() override { captured = false; }
  bool HasCapture() const override { return captured; }

  unsigned SetTimer(unsigned id, unsigned intervalMs) override;
  void KillTimer(unsigned id) override { timers.erase(id); }

  void SetCursor(CursorShape shape) override { cursor = shape; }
  Point CursorPos() const override { return cursorScreen; }
  Point ScreenToClient(Point p) const override { return {p.x - origin.x, p.y - origin.y}; }
  Point ClientToScreen(Point p) const override { return {p.x + origin.x, p.y + origin.y}; }

  void SetScrollRange(ScrollBarKind bar, int min, int max, int page, bool disableNoScroll) override;
  int ScrollPos(ScrollBarKind bar) const override { return BarOf(bar).pos; }
  void SetScrollPos(ScrollBarKind bar, int pos) override;
  int ScrollTrackPos(ScrollBarKind bar) const override { return BarOf(bar).track; }
  void ShowScrollBar(ScrollBarKind bar, bool show) override { BarOf(bar).shown = show; }
  bool IsScrollBarShown(ScrollBarKind bar) const override { return BarOf(bar).shown; }
  void EnableScrollBar(ScrollBarKind bar, bool enable) override { BarOf(bar).enabled = enable; }

  std::intptr_t NotifyParent(const ParentNotification& n) override;
  void PostCommand(std::function<void()> command) override { posted.push_back(std::move(command)); }

  void SetToolTipText(const std::string& text) override { toolTipText = text; }
  void ShowToolTip(Point client, const std::string& text) override;
  void HideToolTip() override { toolTipShown = false; }

  // Test helpers.
  Bar& BarOf(ScrollBarKind bar) { return bar == ScrollBarKind::Horizontal ? hbar : vbar; }
  const Bar& BarOf(ScrollBarKind bar) const { return bar == ScrollBarKind::Horizontal ? hbar : vbar; }
  // Runs the posted commands (and those they post) in order; returns how many ran.
  int RunPosted();
  // Notification codes received, in order (commands excluded).
  std::vector<int> Codes() const;
  // Places the cursor at a client position.
  void SetCursorClient(Point client) { cursorScreen = ClientToScreen(client); }

  bool exists = true;
  int controlId = 3000;
  int width = 400;
  int height = 200;
  Point origin{100, 50};  // client (0, 0) on the screen
  bool focused = false;
  bool captured = false;
  bool timersWork = true;
  bool provideClientDC = false;
  RecordingDeviceContext clientDC;  // drawn on when provideClientDC is set
  std::map<unsigned, unsigned> timers;
  std::optional<CursorShape> cursor;
  Point cursorScreen;
  Bar hbar, vbar;
  std::vector<Invalidation> invalidations;
  std::vector<ParentNotification> notifications;
  std::deque<std::intptr_t> answers;  // replies to notifications; 0 when empty
  std::deque<std::function<void()>> posted;
  std::string toolTipText;
  bool toolTipShown = false;
  Point toolTipAt;
};

}  // namespace platform
