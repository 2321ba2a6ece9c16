#pragma once
// The driver's state dump: one JSON object with the frame, the running scene,
// its node tree, the audio calls and the log. Subsystems add sections of their
// own (for example "hud", "floor") by registering a function that builds
// them; the registry sits below every game folder so each may add to it.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace dump {

using DumpSection = std::function<nlohmann::json()>;

// Registering a name twice replaces the earlier function.
void registerDumpSection(const std::string& name, DumpSection section);
// Adds keys to a section another folder builds (the turn section's state hash,
// which only the driver's folder can compute); one per section.
using SectionExtra = std::function<void(nlohmann::json& section)>;
void registerSectionExtra(const std::string& name, SectionExtra extra);

// Writes `value` at the place a path (the parts of a JSON pointer after the
// section's name) names in a section; false with a message when it cannot.
using SetSection =
    std::function<bool(const std::vector<std::string>& path, const nlohmann::json& value, std::string& error)>;
void registerSetSection(const std::string& name, SetSection section);
// The driver's `set`: a JSON pointer into the dump ("/hud/turnCounter").
bool setState(const std::string& pointer, const nlohmann::json& value, std::string& error);

// The whole dump of the current state.
nlohmann::json dumpState();
// One node and its subtree, as the dump shows it.
nlohmann::json dumpNode(const engine::Node* node);
// True when the node and every ancestor are visible and its root is the scene
// the player sees: what the dump calls "visible" for the pad and its buttons.
bool shownOnScreen(const engine::Node* node);
// A screen without the Hud's pad (the title) tells the dialog section what
// popup it shows: a null result for none. Set by that screen, null to clear.
void setScreenPopup(DumpSection popup);
const DumpSection& screenPopup();

}  // namespace dump
