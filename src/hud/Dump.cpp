/*
 * Builds a JSON snapshot of the running game and writes single values back through paths into it.
 * Other code registers functions under a section name: one to build the section, one to add keys
 * to it, one to set its fields. dumpState calls the builders afresh for each dump and runs the
 * matching extra right after its section, while setState picks a setter by the first part of the
 * path. The kinds are matched by name only when used, so they may be registered in any order.
 */
#include "hud/Dump.h"

#include <map>

#include "engine/Audio.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace dump {

namespace {
// A static inside a function is built on first use, so code registering during static
// initialisation never meets a map that is not yet constructed.
std::map<std::string, DumpSection>& sections() {
    static std::map<std::string, DumpSection> registered;
    return registered;
}
}  // namespace

static std::map<std::string, SetSection>& setSections() {
    static std::map<std::string, SetSection> registered;
    return registered;
}

void registerDumpSection(const std::string& name, DumpSection section) {
    sections()[name] = std::move(section);
}

// Walks up to the root, failing at the first hidden node. A null node, or one whose root is
// neither of the director's two scenes, gives false.
bool shownOnScreen(const engine::Node* node) {
    const engine::Node* top = nullptr;
    for (const engine::Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        top = n;
    }
    const engine::Director& director = engine::Director::getInstance();
    return top && (top == director.getRunningScene() || top == director.getActiveScene());
}

namespace {
DumpSection& popupSection() {
    static DumpSection popup;
    return popup;
}
}  // namespace

void setScreenPopup(DumpSection popup) { popupSection() = std::move(popup); }
// Empty until a screen sets it and after it is cleared, so test it first: calling an empty
// std::function throws.
const DumpSection& screenPopup() { return popupSection(); }

static std::map<std::string, SectionExtra>& sectionExtras() {
    static std::map<std::string, SectionExtra> registered;
    return registered;
}

void registerSectionExtra(const std::string& name, SectionExtra extra) { sectionExtras()[name] = std::move(extra); }

void registerSetSection(const std::string& name, SetSection section) { setSections()[name] = std::move(section); }

bool setState(const std::string& pointer, const nlohmann::json& value, std::string& error) {
    std::vector<std::string> parts;
    try {
        const nlohmann::json::json_pointer path(pointer);
        // The walk goes from the last part to the first, so each is put in front:
        // "/hud/turnCounter" becomes "hud", "turnCounter".
        for (nlohmann::json::json_pointer p = path; !p.empty(); p = p.parent_pointer()) parts.insert(parts.begin(), p.back());
    } catch (const nlohmann::json::exception&) {
        error = pointer + " is not a JSON pointer";
        return false;
    }
    if (parts.empty()) {
        error = "set needs a path below a section, not " + pointer;
        return false;
    }
    auto found = setSections().find(parts.front());
    if (found == setSections().end()) {
        error = "nothing in the " + parts.front() + " section can be set";
        return false;
    }
    // The setter sees only the path below its section. found still holds the name for the message.
    parts.erase(parts.begin());
    if (parts.empty()) {
        error = "set needs a field below /" + found->first;
        return false;
    }
    return found->second(parts, value, error);
}

nlohmann::json dumpNode(const engine::Node* node) {
    nlohmann::json j;
    j["type"] = node->typeName();
    j["tag"] = node->getTag();
    j["name"] = node->getName();
    j["z"] = node->getLocalZOrder();
    j["x"] = node->getPositionX();
    j["y"] = node->getPositionY();
    j["anchor"] = {node->getAnchorPoint().x, node->getAnchorPoint().y};
    j["width"] = node->getContentSize().width;
    j["height"] = node->getContentSize().height;
    j["scaleX"] = node->getScaleX();
    j["scaleY"] = node->getScaleY();
    j["rotation"] = node->getRotation();
    j["visible"] = node->isVisible();
    j["opacity"] = node->getOpacity();
    j["color"] = {node->getColor().r, node->getColor().g, node->getColor().b};
    std::string text = node->dumpText();
    // Written only when there is some, so readers must treat text and frame as optional keys.
    if (!text.empty()) j["text"] = text;
    std::string frame = node->dumpFrame();
    if (!frame.empty()) j["frame"] = frame;
    if (const auto* clip = dynamic_cast<const engine::ClippingNode*>(node)) {
        // Headless runs draw nothing, so the stencil's geometry stands in for the mask.
        j["inverted"] = clip->isInverted();
        j["alphaThreshold"] = clip->getAlphaThreshold();
        if (const engine::Node* stencil = clip->getStencil()) j["stencil"] = dumpNode(stencil);
        nlohmann::json rects = nlohmann::json::array();
        for (const engine::Rect& r : clip->getStencilRects())
            rects.push_back({r.origin.x, r.origin.y, r.size.width, r.size.height});
        j["stencilRects"] = std::move(rects);
    }
    // Starts as an array because a default json value is null; a leaf then still shows [].
    nlohmann::json children = nlohmann::json::array();
    for (const engine::Node* child : node->getChildren()) children.push_back(dumpNode(child));
    j["children"] = std::move(children);
    return j;
}

nlohmann::json dumpState() {
    engine::Director& director = engine::Director::getInstance();
    nlohmann::json j;
    j["frame"] = director.getTotalFrames();
    engine::Scene* scene = director.getActiveScene();
    // The layer the scene was given first (the dungeon scene's backdrop sorts
    // before it by z, but was added after it).
    std::string sceneName;
    const engine::Node* first = nullptr;
    if (scene)
        for (const engine::Node* child : scene->getChildren())
            if (!first || child->getOrderOfArrival() < first->getOrderOfArrival()) first = child;
    if (first) sceneName = first->typeName();
    j["scene"] = sceneName;
    j["inTransition"] = director.isInTransition();
    j["nodes"] = scene ? dumpNode(scene) : nlohmann::json();
    j["audio"] = engine::AudioEngine::getInstance().calls();
    j["log"] = engine::logLines();
    // Sections come after the built-in keys, so one named "log" would replace the log. An extra
    // runs only if its section was registered and built an object.
    for (const auto& [name, section] : sections()) {
        j[name] = section();
        auto extra = sectionExtras().find(name);
        if (extra != sectionExtras().end() && j[name].is_object()) extra->second(j[name]);
    }
    return j;
}

}  // namespace dump
