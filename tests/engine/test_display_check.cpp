// The window needs a display: X11, Wayland, or a driver named by SDL_VIDEODRIVER.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/SdlShell.h"

namespace {

// Sets the three variables for one case and puts them back afterwards.
class DisplayEnv {
public:
    // A null argument means the variable is unset for the case, while an empty string sets it to
    // nothing; the tables below use both. The values in force are recorded for one name after
    // another before the first put changes anything.
    DisplayEnv(const char* display, const char* wayland, const char* driver) {
        for (int i = 0; i < 3; ++i) {
            const char* now = std::getenv(kNames[i]);
            // The value is copied into a string because the pointer from getenv may go stale once
            // setenv or unsetenv runs. nullopt stands for a variable that was unset, so it is not
            // brought back as an empty one.
            saved_[i] = now ? std::optional<std::string>(now) : std::nullopt;
        }
        put(kNames[0], display);
        put(kNames[1], wayland);
        put(kNames[2], driver);
    }
    ~DisplayEnv() {
        for (int i = 0; i < 3; ++i) put(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static void put(const char* name, const char* value) {
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::optional<std::string> saved_[3];
};

}  // namespace

TEST(DisplayCheck, AWindowNeedsADisplayOrANamedDriver) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool available;
    };
    // The second row has the variables set but empty, which must count the same as unset. One
    // filled variable is enough, as the last three rows show.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},           {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true}, {nullptr, nullptr, "dummy", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-") + " " +
                     (c.driver ? c.driver : "-"));
        // It lives until the end of the loop body, so the old values are back before the next case
        // saves them again.
        DisplayEnv env(c.display, c.wayland, c.driver);
        std::string reason;
        EXPECT_EQ(engine::displayAvailable(reason), c.available);
        if (!c.available) {
            EXPECT_NE(reason.find("DISPLAY"), std::string::npos);
        }
    }
}

TEST(DisplayCheck, ADriverThatShowsNothingIsRefusedUnlessAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;
        bool shows;
    };
    // An empty request counts as no request: "dummy" with "" is refused, while "dummy" with
    // "dummy" is accepted. "x11" needs no request.
    const Case cases[] = {{"x11", nullptr, true},       {"wayland", "", true},          {"offscreen", nullptr, false},
                          {"dummy", "", false},         {"dummy", "dummy", true},       {"offscreen", "offscreen", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + (c.requested ? c.requested : "-"));
        // The made-up display number lets the check below prove that the reason quotes the current
        // value of DISPLAY.
        DisplayEnv env(":55", nullptr, c.requested);
        std::string reason;
        EXPECT_EQ(engine::driverShowsAWindow(c.driver, c.requested, reason), c.shows);
        if (!c.shows) {
            EXPECT_NE(reason.find("DISPLAY=:55"), std::string::npos) << reason;
        }
    }
}
