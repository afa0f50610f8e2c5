/*
 * Builds the drawing objects lazily, at the client size found by the paint that needs them, and
 * reuses them in later paints. OnPaint does not compare sizes, so a new size or a changed
 * background shows only after ReleaseBuffers has emptied the set. The background passes from its
 * own bitmap to a cached copy, then to the back buffer, and from there to the screen.
 */
#include "Comparison/controls/gdip_buffer.h"

using platform::gdip::IGraphics;
using platform::gdip::Status;

CGDIPBuffer::CGDIPBuffer(platform::gdip::IGdiplus& gdiplus) : gdiplus_(gdiplus) {}

CGDIPBuffer::~CGDIPBuffer() { ReleaseBuffers(); }

void CGDIPBuffer::ReleaseBuffers() {
  // A graphics goes before the bitmap it draws on.
  backGraphics.reset();
  backBuffer.reset();
  backgroundGraphics.reset();
  backgroundBitmap.reset();
  cachedBackground.reset();
}

void CGDIPBuffer::CreateBuffer(int cx, int cy) {
  if (cx == 0 || cy == 0) return;
  backBuffer = gdiplus_.CreateBitmap(cx, cy);
  if (backBuffer) backGraphics = gdiplus_.CreateGraphics(*backBuffer);
}

void CGDIPBuffer::CreateBackground(int cx, int cy, IGraphics* target) {
  if (cx == 0 || cy == 0) return;
  backgroundBitmap = gdiplus_.CreateBitmap(cx, cy);
  if (backgroundBitmap) backgroundGraphics = gdiplus_.CreateGraphics(*backgroundBitmap);
  if (target) {
    target->SetInterpolationMode(platform::gdip::InterpolationMode::HighQualityBicubic);
    target->SetSmoothingMode(platform::gdip::SmoothingMode::AntiAlias);
  }
  if (!backgroundGraphics) return;
  DrawBackground(backgroundGraphics.get());
  // Copied only now, after DrawBackground has filled the bitmap. Without a target no copy exists,
  // and OnPaint then rebuilds.
  if (target) cachedBackground = gdiplus_.CreateCachedBitmap(*backgroundBitmap, *target);
}

platform::Rect CGDIPBuffer::ReadClientRect() const {
  return host_ ? host_->ClientRect() : platform::Rect{};
}

void CGDIPBuffer::InvalidateAll() {
  if (host_) host_->Invalidate(true);
}

void CGDIPBuffer::OnPaint(IGraphics& screen) {
  // Stored before anything is created, because a DrawBackground override may read this member for
  // its layout.
  clientRect = ReadClientRect();
  const int cx = clientRect.Width();
  const int cy = clientRect.Height();
  if (cx < 1 || cy < 1) return;

  if (!backBuffer) CreateBuffer(cx, cy);
  if (!backgroundBitmap) CreateBackground(cx, cy, backGraphics.get());
  // Without a back buffer there is nothing to compose on; the next paint
  // tries again.
  if (!backGraphics) return;

  // A missing cached copy counts as a failed draw, so both cases reach the rebuild below. GDI+
  // also refuses a cached bitmap once the display's colour depth has changed.
  Status status = cachedBackground ? backGraphics->DrawCachedBitmap(*cachedBackground, 0, 0)
                                   : Status::WrongState;
  if (status != Status::Ok) {
    // Rebuild once; a second failure is left in the graphics' status.
    ReleaseBuffers();
    CreateBuffer(cx, cy);
    CreateBackground(cx, cy, backGraphics.get());
    if (!backGraphics) return;
    if (cachedBackground) backGraphics->DrawCachedBitmap(*cachedBackground, 0, 0);
  }
  DrawForeground(backGraphics.get());
  screen.DrawImage(*backBuffer, 0, 0);
}
