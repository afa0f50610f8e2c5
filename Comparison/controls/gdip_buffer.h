#pragma once
#include <memory>

#include "platform/gdi_types.h"
#include "platform/gdiplus.h"
#include "platform/window_host.h"

// A display-only control that paints through an off-screen back buffer. The
// unchanging part of the picture is drawn once into a background bitmap and
// kept as a cached copy; every paint copies it into the back buffer, draws the
// changing part over it and hands the whole picture to the screen in one draw.
class CGDIPBuffer {
 public:
  explicit CGDIPBuffer(platform::gdip::IGdiplus& gdiplus);
  virtual ~CGDIPBuffer();
  CGDIPBuffer(const CGDIPBuffer&) = delete;
  CGDIPBuffer& operator=(const CGDIPBuffer&) = delete;

  // Binds the control to its window (null detaches). Until then it has a
  // client area of nothing and invalidating does nothing.
  void Attach(platform::IWindowHost* host) { host_ = host; }
  platform::IWindowHost* Host() const { return host_; }

  // Drops every drawing object; the next paint makes them again and draws the
  // background anew. Called whenever the size or the static picture changes.
  void ReleaseBuffers();
  void CreateBuffer(int cx, int cy);
  void CreateBackground(int cx, int cy, platform::gdip::IGraphics* target);

  // The window's paint: `screen` draws on the window.
  void OnPaint(platform::gdip::IGraphics& screen);

  bool HasBuffers() const { return backBuffer != nullptr || backgroundBitmap != nullptr; }

 protected:
  virtual void DrawBackground(platform::gdip::IGraphics* g) = 0;
  virtual void DrawForeground(platform::gdip::IGraphics* g) = 0;

  platform::Rect ReadClientRect() const;
  void InvalidateAll();

  platform::gdip::IGdiplus& gdiplus_;
  platform::IWindowHost* host_ = nullptr;

  platform::Rect clientRect;
  std::unique_ptr<platform::gdip::IGraphics> backGraphics;
  std::unique_ptr<platform::gdip::IBitmap> backBuffer;
  std::unique_ptr<platform::gdip::ICachedBitmap> cachedBackground;
  std::unique_ptr<platform::gdip::IGraphics> backgroundGraphics;
  std::unique_ptr<platform::gdip::IBitmap> backgroundBitmap;
};
