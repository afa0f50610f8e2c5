#include "Converter/file_copy.h"

#include <cerrno>
#include <cstring>

#include "Comparison/tunefile/file_contents_copy.h"
#include "Comparison/tunefile/file_replace.h"

namespace converter {

bool CopyFileAt(const tune::UniqueFd& from, int folder, const std::string& name, const tune::UniqueFd& attributesFrom,
                std::string& why) {
  // A note cut short while it is copied is copied as far as it goes.
  const auto copy = [&from](int to) {
    return tune::CopyContents(from.get(), to, tune::WhenSourceShrinks::CopyWhatIsLeft);
  };
  if (tune::ReplaceFileWith(folder, name, copy, tune::Durability::Deferred, attributesFrom.get())) return true;
  why = std::strerror(errno);
  return false;
}

}  // namespace converter
