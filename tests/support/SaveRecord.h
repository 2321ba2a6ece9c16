#pragma once
// Tests that write a save file by hand, as an older game or an editor would,
// drop the slot's commit record with it: the start then takes the files as
// they are instead of restoring what the record names.

#include <filesystem>
#include <string>

#include "hud/SaveCommit.h"

namespace testing_support {

inline void forgetSaveRecord(const std::filesystem::path& saveFile) {
    const std::string name = saveFile.filename().string();
    std::error_code ec;
    std::filesystem::remove(saveFile.parent_path() / (name.substr(0, 2) + savecommit::kRecordFile), ec);
}

}  // namespace testing_support
