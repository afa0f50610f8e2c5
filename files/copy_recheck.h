#pragma once
// What a removal reads again of a copy it was asked to remove: its record,
// and whether that still names the file. Each call that fails is named with
// its error at once, so that the copy that stays is counted with the true
// reason.
#include <sys/stat.h>

#include <string>

#include "files/copy_record.h"

namespace files {

// The record held by `bytes`, by the rules ReadRecord reads one by.
RecordRead RecordFromBytes(std::string bytes);

// Reads the record `name` in the open folder `folder` as ReadRecord does.
// Where opening it, reading its status or reading it fails, Unreadable with
// `why` naming that step and its error (the record of a copy that is gone is
// Missing).
RecordRead RereadRecord(int folder, const std::string& name, std::string& why);

// Whether the complete record `r` names the file `st`, whose BirthOf is
// `birth`, as NamesTheFile judges. Where that takes the status of the path
// the record names and that read fails otherwise than for a path that leads
// nowhere, false with `why` saying so.
bool StillNamesTheFile(const RecordRead& r, const struct stat& st, const std::string& birth, std::string& why);

}  // namespace files
