// The system log stand-in writes into the engine's log.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/AndroidLog.h"

namespace {

// Sends three lines through androidLog and reads them back in order as tag, colon and text. A null
// tag leaves nothing before the colon, and an unlisted priority such as 42 is still logged.
TEST(AndroidLog, LinesReachTheEngineLogWithTheirTag) {
    engine::setLogQuiet(true);
    // Lines left by earlier tests would upset the count of 3.
    engine::clearLogLines();
    platform::androidLog(platform::LogDebug, "main", "Java_start");
    platform::androidLog(platform::LogError, nullptr, "no tag");
    platform::androidLog(42, "odd", "unknown priority");
    ASSERT_EQ(engine::logLines().size(), 3u);
    EXPECT_EQ(engine::logLines()[0], "main: Java_start");
    EXPECT_EQ(engine::logLines()[1], ": no tag");
    EXPECT_EQ(engine::logLines()[2], "odd: unknown priority");
}

}  // namespace
