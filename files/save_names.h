#pragma once
#include <string_view>

#include "files/temporary_name.h"

namespace files {

// The names a program's saves leave on disk, which tell what they leave
// from anyone else's; each program that saves has its own.
struct SaveNames {
  // Its folder in the user's state folder, which holds the copies its
  // in-place saves keep (KeptCopiesFolder): one word, no "/".
  std::string_view stateFolder;
  // The ending of every copy kept: the ending of the files the program
  // opens, so that a copy opens as one.
  std::string_view copySuffix;
  // A new file's name until it is renamed over its target.
  TemporaryName unfinished;
};

}  // namespace files
