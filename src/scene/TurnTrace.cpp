/*
 * Stamps turn notes with the engine's frame count, dropping the oldest beyond kKept.
 */
#include "scene/TurnTrace.h"

#include "engine/Director.h"

void TurnTrace::note(std::string what) {
    events_.push_back({engine::Director::getInstance().getTotalFrames(), std::move(what)});
    while (events_.size() > kKept) events_.pop_front();
}
