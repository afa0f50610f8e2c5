#pragma once
// What the frame and the tree need of the right-hand pane, the comparison
// form view: the two file labels, drawing a page and clearing the pane.
#include <string>

#include "Comparison/document/page_index.h"

class QWidget;

namespace shell {

using tune::doc::PageId;

class IPageView {
 public:
  virtual ~IPageView() = default;

  // The pane's widget, placed in the frame's splitter.
  virtual QWidget* Widget() = 0;

  // Draws page id, making it the document's current page; a page the view
  // refuses without drawing leaves the current page as it was (the tree then
  // puts its selection back on the current page's item).
  virtual void LoadPage(PageId id) = 0;
  // Starts a page: records id as the document's current page and shows the
  // title alone. ("", -1) clears the pane and leaves no current page.
  virtual void ResetPage(const std::string& title, PageId id) = 0;
  // file is 1 or 2; text is display text, UTF-8 ("KVX1: " and the file's title).
  virtual void SetFileLabel(int file, const std::string& text) = 0;
  virtual std::string FileLabel(int file) const = 0;
  // How table pages show their cells: 0 KVX1 Base, 1 KVX2 Base, 2 Delta, 3 Percent.
  virtual int DisplayMode() const = 0;
};

}  // namespace shell
