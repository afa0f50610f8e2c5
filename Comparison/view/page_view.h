#pragma once
// What the frame and the tree need of the right-hand pane, the comparison
// form view: the two file labels, drawing a page and clearing the pane. It
// sits in the view layer so that the form view implements it without
// looking up at the shell that holds it.
#include <string>

#include "Comparison/document/page_index.h"

class QWidget;

namespace tune::view {

using doc::PageId;

// What a file label says, as display text (UTF-8): "KVX1: " or "KVX2: ",
// the file's title and its full path.
struct FileCaption {
  std::string prefix;
  std::string title;
  std::string path;
};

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
  // file is 1 or 2. The label reads the prefix and the file's title; a title
  // too long for it is shortened in the middle, so its end stays readable,
  // and the full path is its tooltip.
  virtual void SetFileLabel(int file, const FileCaption& caption) = 0;
  // The label's whole text (prefix and title, never shortened).
  virtual std::string FileLabel(int file) const = 0;
  // How table pages show their cells: 0 KVX1 Base, 1 KVX2 Base, 2 Delta, 3 Percent.
  virtual int DisplayMode() const = 0;
};

}  // namespace tune::view
