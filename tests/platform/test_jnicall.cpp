// The desktop stand-in for the phone activity: every call leaves a log line,
// and the battery level is read from the machine's power-supply folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/JNICall.h"

namespace fs = std::filesystem;

namespace {

// Each battery test writes made-up devices into a folder of its own and checks what
// JNICall::getBatteryLevel makes of them. The power-supply root is shared static state, so SetUp
// points it at that folder and TearDown puts the old one back; device() has to be called in
// between. The log is shared too: it is emptied before a test and then searched for the line a
// call left. The last test needs no folder and compares the exact log text of the wrapper calls
// one by one.
class PowerSupplyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogQuiet(true);
        engine::clearLogLines();
        // Read before the redirect below, or TearDown would restore the temporary root.
        savedRoot_ = JNICall::powerSupplyRoot();
        root_ = fs::temp_directory_path() /
                ("jnicall-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that broke off before TearDown can leave a folder of the same name, and its old
        // devices would be read along with the new ones.
        fs::remove_all(root_);
        fs::create_directories(root_);
        JNICall::setPowerSupplyRoot(root_.string());
    }
    void TearDown() override {
        JNICall::setPowerSupplyRoot(savedRoot_);
        fs::remove_all(root_);
    }
    // An empty capacity or present leaves that file out, so device("AC", "Mains", "") has a type
    // file only. A file already there is not deleted by leaving it out.
    void device(const std::string& name, const std::string& type, const std::string& capacity,
                const std::string& present = "") {
        fs::create_directories(root_ / name);
        // The unnamed stream closes at the end of the statement, so the text is written out before
        // the battery level is asked for.
        std::ofstream(root_ / name / "type") << type << "\n";
        if (!capacity.empty()) std::ofstream(root_ / name / "capacity") << capacity << "\n";
        if (!present.empty()) std::ofstream(root_ / name / "present") << present << "\n";
    }
    static bool logged(const std::string& text) {
        for (const std::string& line : engine::logLines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    fs::path root_;
    std::string savedRoot_;
};

TEST_F(PowerSupplyFolder, MachineWithoutBatteryGivesMinusOne) {
    device("AC", "Mains", "");
    EXPECT_EQ(JNICall::getBatteryLevel(), -1);
}

TEST_F(PowerSupplyFolder, MissingPowerSupplyFolderGivesMinusOne) {
    JNICall::setPowerSupplyRoot((root_ / "absent").string());
    EXPECT_EQ(JNICall::getBatteryLevel(), -1);
}

TEST_F(PowerSupplyFolder, BatteryChargeIsReadAndMainsIgnored) {
    // Mains gets a capacity of 100 here, so a reader that skipped the type check could answer 100
    // instead of 57.
    device("AC", "Mains", "100");
    device("BAT0", "Battery", "57");
    EXPECT_EQ(JNICall::getBatteryLevel(), 57);
    EXPECT_TRUE(logged("getBatteryLevel -> 57"));
}

TEST_F(PowerSupplyFolder, UnreadableOrAbsentBatteryIsSkipped) {
    struct Case {
        const char* name;
        const char* capacity;
        const char* present;
    };
    const Case cases[] = {
        {"capacity not a number", "full", ""},
        {"capacity with trailing junk", "57%", ""},
        {"capacity above a hundred", "140", ""},
        {"negative capacity", "-3", ""},
        {"battery slot empty", "80", "0"},
    };
    for (const Case& c : cases) {
        // Without this, a "present" file written for one row would still be there for the next.
        fs::remove_all(root_ / "BAT0");
        device("BAT0", "Battery", c.capacity, c.present);
        EXPECT_EQ(JNICall::getBatteryLevel(), -1) << c.name;
    }
    // A second, sane battery is still found behind a broken one.
    device("BAT1", "Battery", "12");
    // BAT0 still holds the last row, a capacity of 80 with present 0, so 12 can only come from
    // BAT1.
    EXPECT_EQ(JNICall::getBatteryLevel(), 12);
}

TEST(JNICallLog, EveryWrapperLeavesALogLine) {
    engine::setLogQuiet(true);
    struct Call {
        const char* expected;
        std::function<void()> call;
    };
    const Call calls[] = {
        {"showIntersAd", [] { JNICall::showIntersAd(); }},
        {"iconADstartNoPelmix", [] { JNICall::iconADstartNoPelmix(); }},
        {"iconADstop", [] { JNICall::iconADstop(); }},
        {"iconADstop2", [] { JNICall::iconADstop2(); }},
        {"tapGameFeat", [] { JNICall::tapGameFeat(); }},
        {"tapPelmix", [] { JNICall::tapPelmix(); }},
        {"tapRanking", [] { JNICall::tapRanking(); }},
        {"scoreSousin 1234", [] { JNICall::scoreSousin(1234); }},
        {"tapBackKey", [] { JNICall::tapBackKey(); }},
        {"tapBGMsite", [] { JNICall::tapBGMsite(); }},
        {"tapChooser \"share me\"", [] { JNICall::tapChooser("share me"); }},
        {"tapChooser \"\"", [] { JNICall::tapChooser(nullptr); }},
    };
    for (const Call& c : calls) {
        engine::clearLogLines();
        c.call();
        // Fatal, because back() on an empty log would be undefined behaviour; the count also
        // catches a wrapper that logs twice.
        ASSERT_EQ(engine::logLines().size(), 1u) << c.expected;
        EXPECT_EQ(engine::logLines().back(), std::string("JNICall: ") + c.expected);
    }
}

}  // namespace
