#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Comparison/tunefile/kvx_data.h"
#include "platform/message_box.h"

namespace tune {

// The platform services a tune file talks to.
struct KvxPorts {
  platform::IMessageBox* messages = nullptr;
};

// One tune file in memory.
class CKVX {
 public:
  explicit CKVX(KvxPorts ports);

  uint8_t modified = 0;
  uint8_t loaded = 0;
  std::string path;
  KVXData& data;  // one contiguous block, kept on the heap (318 KB)

  // Reads the file into `data` in place with every check; TRUE on success.
  // Every failure but a file that cannot be opened shows its message.
  bool Read(const std::string& filePath);
  // Writes `data` to the file at filePath; shows "There was a problem saving %s."
  // when it cannot. Clears `modified` only after a successful write.
  void SaveAs(const std::string& filePath);

  void ReportNewerVersion(const std::string& recordName, uint32_t version);
  void ReportOlderVersion(const std::string& recordName, uint32_t supportedVersion);

 protected:
  platform::Answer Message(const std::string& text, const std::string& caption,
                           platform::Icon icon = platform::Icon::None,
                           platform::Buttons buttons = platform::Buttons::Ok,
                           platform::Owner owner = platform::Owner::MainWindow);

  KvxPorts ports_;

 private:
  std::unique_ptr<KVXData> storage_;
};

// The maker's web-site address shown in the version messages (a build setting).
const char* MakerWebSite();

}  // namespace tune
