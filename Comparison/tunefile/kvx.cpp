/*
 * Sets up one tune's data block, saves it and shows the messages about it. Every report goes
 * through Message, which builds the box request and hands it to the port, while a save serializes
 * the block and writes the bytes in one call.
 */
#include "Comparison/tunefile/kvx.h"

#include <cstring>

#include "Comparison/tunefile/tune_file_format.h"

#ifndef TUNE_MAKER_WEB_SITE
#define TUNE_MAKER_WEB_SITE "www.tarvexefi.com"
#endif

namespace tune {

const char* MakerWebSite() { return TUNE_MAKER_WEB_SITE; }

// data is bound to a new block first and storage_ then takes ownership of that same block, so the
// reference stays good for the object's whole life. The member order in the class fixes this
// sequence.
CKVX::CKVX(KvxPorts ports)
    : data(*new KVXData), ports_(ports), storage_(&data) {
  std::memset(&data, 0, sizeof(KVXData));
}

// Without a message port nothing is shown and the answer is No, so the reports also work with no
// user interface.
platform::Answer CKVX::Message(const std::string& text, const std::string& caption, platform::Icon icon,
                               platform::Buttons buttons, platform::Owner owner) {
  if (ports_.messages == nullptr) return platform::Answer::No;
  return ports_.messages->Show({owner, text, caption, buttons, icon});
}

void CKVX::SaveAs(const std::string& filePath) {
  // Serializing restarts the running checksum that loading uses too, so a save must not begin
  // midway through a load.
  if (!WriteFileAtomically(filePath, SerializeTune(data))) {
    Message("There was a problem saving " + filePath + ".", "DWX Not Saved");
    return;
  }
  modified = 0;
}

// Only tells the user; the caller must stop the load itself.
void CKVX::ReportNewerVersion(const std::string& recordName, uint32_t version) {
  Message("The " + recordName + " you are trying to load is a newer version (" + std::to_string(version) +
              ") than this software supports and can not be loaded.  You must use the appropriate software "
              "version to load this DWX. Please visit " +
              MakerWebSite() + " for a software update.",
          recordName + " Incompatible", platform::Icon::Stop);
}

// No routine upgrades an older record inside a tune file, so the message says
// plainly that the record can not be loaded.
void CKVX::ReportOlderVersion(const std::string& recordName, uint32_t supportedVersion) {
  Message("The " + recordName + " you are trying to load is an earlier version than this software supports (V" +
              std::to_string(supportedVersion) + ") and can not be loaded.",
          recordName + " Upgrading", platform::Icon::Exclamation);
}

}  // namespace tune
