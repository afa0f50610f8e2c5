/*
 * Stands in for a real window in tests: it records what a control asks of it and answers from
 * values set beforehand. Scroll calls update a model of each bar, and a bar that is shown in turn
 * shrinks the client area. Notifications are logged and answered from a queue, while posted
 * commands wait until RunPosted runs them.
 */
#include "platform/doubles/fake_window_host.h"

#include <algorithm>

namespace platform {
namespace {

// Hands out the host's recording context without giving up ownership.
class BorrowedDC : public IDeviceContext {
 public:
  // Keeps only a reference, so the host's context must outlive this wrapper; deleting the wrapper
  // leaves the context and its recordings alone.
  explicit BorrowedDC(IDeviceContext& dc) : dc_(dc) {}
  int SaveDC() override { return dc_.SaveDC(); }
  void RestoreDC(int saved) override { dc_.RestoreDC(saved); }
  void SetTransparentBackground() override { dc_.SetTransparentBackground(); }
  ColorRef SetTextColor(ColorRef c) override { return dc_.SetTextColor(c); }
  const LogFont* SelectFont(const LogFont* f) override { return dc_.SelectFont(f); }
  void FillSolidRect(const Rect& r, ColorRef c) override { dc_.FillSolidRect(r, c); }
  void FrameRect(const Rect& r, ColorRef c) override { dc_.FrameRect(r, c); }
  void DrawEdgeSunkenInner(const Rect& r) override { dc_.DrawEdgeSunkenInner(r); }
  void Polyline(const Point* p, int n, ColorRef c) override { dc_.Polyline(p, n, c); }
  void InvertRect(const Rect& r) override { dc_.InvertRect(r); }
  void DrawText(std::string_view t, const Rect& r, unsigned f) override { dc_.DrawText(t, r, f); }
  Size TextExtent(std::string_view t) override { return dc_.TextExtent(t); }
  bool ClipBox(Rect* box) override { return dc_.ClipBox(box); }

 private:
  IDeviceContext& dc_;
};

}  // namespace

Rect FakeWindowHost::ClientRect() const {
  // Shown bars take their room from the client area, as real ones do.
  int w = width - (vbar.shown ? 17 : 0);
  int h = height - (hbar.shown ? 17 : 0);
  return Rect{0, 0, std::max(0, w), std::max(0, h)};
}

std::unique_ptr<IDeviceContext> FakeWindowHost::ClientDC() {
  if (!provideClientDC) return nullptr;
  return std::make_unique<BorrowedDC>(clientDC);
}

unsigned FakeWindowHost::SetTimer(unsigned id, unsigned intervalMs) {
  // Zero tells the caller that no timer was started; nothing is recorded then.
  if (!timersWork) return 0;
  timers[id] = intervalMs;
  return id;
}

void FakeWindowHost::SetScrollRange(ScrollBarKind which, int min, int max, int page, bool disableNoScroll) {
  Bar& bar = BarOf(which);
  bar.min = min;
  bar.max = max;
  bar.page = page;
  bar.disableNoScroll = disableNoScroll;
  ++bar.rangeCalls;
  // A bar that cannot scroll goes away, or stays disabled when asked to.
  const bool scrollable = page > 0 ? (max - min + 1 > page) : (max > min);
  if (disableNoScroll) {
    if (!scrollable) bar.shown = true;
    bar.enabled = scrollable;
  } else {
    bar.shown = scrollable;
    bar.enabled = true;
  }
  // The old position may lie outside the new range, so it is clamped again.
  SetScrollPos(which, bar.pos);
}

void FakeWindowHost::SetScrollPos(ScrollBarKind which, int pos) {
  Bar& bar = BarOf(which);
  // The last position that still shows a full page: for 0 to 99 with a page of 10 it is 90. The
  // minimum is applied last, so it wins when the page is larger than the range.
  int top = bar.max - std::max(bar.page - 1, 0);
  pos = std::min(pos, top);
  pos = std::max(pos, bar.min);
  bar.pos = pos;
  bar.track = pos;
}

std::intptr_t FakeWindowHost::NotifyParent(const ParentNotification& n) {
  notifications.push_back(n);
  // Answers are used up in order, one for each notification; once they run out the parent answers
  // 0.
  if (answers.empty()) return 0;
  std::intptr_t a = answers.front();
  answers.pop_front();
  return a;
}

void FakeWindowHost::ShowToolTip(Point client, const std::string& text) {
  toolTipShown = true;
  toolTipAt = client;
  toolTipText = text;
}

int FakeWindowHost::RunPosted() {
  int ran = 0;
  while (!posted.empty()) {
    // Taken off the queue before it runs, so a command may post others; those run in this same
    // call and are counted too.
    auto command = std::move(posted.front());
    posted.pop_front();
    command();
    ++ran;
  }
  return ran;
}

std::vector<int> FakeWindowHost::Codes() const {
  std::vector<int> out;
  for (const auto& n : notifications)
    if (!n.command) out.push_back(n.code);
  return out;
}

}  // namespace platform
