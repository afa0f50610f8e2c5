/*
 * Lets a graph that knows only a window-host interface live inside a Qt widget. Calls run both
 * ways: paint and resize events go down to the graph, and the graph asks back through the host
 * methods for repaints, coordinates, tool tips and deferred commands. Focus, capture, timer,
 * scroll and parent services are stubs that do nothing or answer zero, false or null. The
 * constructor attaches the graph to the widget and the destructor detaches it.
 */
#pragma once
#include <QWidget>

#include "Comparison/controls/gdip_graph.h"
#include "platform/device_context.h"
#include "platform/qt/qt_gdiplus.h"
#include "platform/window_host.h"

// The window of a curve graph: owns the graph and its drawing factory, and
// hands paint and size events to it. The graph takes no input and no focus.
class GraphWidget : public QWidget, public platform::IWindowHost {
  Q_OBJECT

 public:
  explicit GraphWidget(QWidget* parent = nullptr, int controlId = 1013);
  ~GraphWidget() override;

  CGDIPGraph& Graph() { return graph_; }

  // platform::IWindowHost
  bool Exists() const override { return true; }
  int ControlId() const override { return controlId_; }
  platform::Rect ClientRect() const override { return {0, 0, width(), height()}; }
  void Invalidate(bool erase) override;
  void InvalidateRect(const platform::Rect& rect, bool erase) override;
  // Null because drawing happens only inside paintEvent; a caller that wants new pixels asks for
  // them through Invalidate.
  std::unique_ptr<platform::IDeviceContext> ClientDC() override { return nullptr; }
  bool HasFocus() const override { return false; }
  void SetFocus() override {}
  void SetCapture() override {}
  void ReleaseCapture() override {}
  bool HasCapture() const override { return false; }
  // Answers 0, which GridWidget also returns when no timer could be started.
  unsigned SetTimer(unsigned, unsigned) override { return 0; }
  void KillTimer(unsigned) override {}
  void SetCursor(platform::CursorShape) override {}
  platform::Point CursorPos() const override;
  platform::Point ScreenToClient(platform::Point screen) const override;
  platform::Point ClientToScreen(platform::Point client) const override;
  void SetScrollRange(platform::ScrollBarKind, int, int, int, bool) override {}
  int ScrollPos(platform::ScrollBarKind) const override { return 0; }
  void SetScrollPos(platform::ScrollBarKind, int) override {}
  int ScrollTrackPos(platform::ScrollBarKind) const override { return 0; }
  void ShowScrollBar(platform::ScrollBarKind, bool) override {}
  bool IsScrollBarShown(platform::ScrollBarKind) const override { return false; }
  void EnableScrollBar(platform::ScrollBarKind, bool) override {}
  std::intptr_t NotifyParent(const platform::ParentNotification&) override { return 0; }
  void PostCommand(std::function<void()> command) override;
  void SetToolTipText(const std::string& text) override;
  void ShowToolTip(platform::Point client, const std::string& text) override;
  void HideToolTip() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int controlId_;
  platform::gdip::QtGdiplus gdiplus_;  // made before and outlives the graph's buffers
  // Built from gdiplus_, so it must stay declared below it: members are built in this order and
  // destroyed in reverse.
  CGDIPGraph graph_;
};
