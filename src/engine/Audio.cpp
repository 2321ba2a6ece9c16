#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr const char* kTag = "audio";
// A long session plays thousands of effects; only the recent calls matter.
constexpr size_t kKeptCalls = 4000;

float clampVolume(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // also NaN
    return std::min(volume, 1.0f);
}

std::string volumeText(float volume) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(volume));
    return buffer;
}
}  // namespace

// What actually makes the sound. Paths handed in are resolved and exist.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool isDevice() const { return false; }
    virtual void playMusic(const std::string& /*path*/, bool /*loop*/) {}
    virtual void stopMusic() {}
    virtual void pauseMusic() {}
    virtual void resumeMusic() {}
    // A track without loop has played to its end.
    virtual bool musicEnded() const { return false; }
    virtual void playEffect(const std::string& /*path*/) {}
    virtual void stopAllEffects() {}
    virtual void setMusicVolume(float /*volume*/) {}
    virtual void setEffectsVolume(float /*volume*/) {}
};

namespace {

// The silent backend: the engine's own record of calls is all there is.
class NullBackend final : public AudioBackend {};

class SdlMixerBackend final : public AudioBackend {
public:
    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarn(kTag, std::string("no audio device (") + SDL_GetError() + "), sound is off");
            return false;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            logWarn(kTag, std::string("cannot open the audio device (") + Mix_GetError() + "), sound is off");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(16);
        open_ = true;
        return true;
    }

    ~SdlMixerBackend() override {
        if (!open_) return;
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool isDevice() const override { return true; }

    void playMusic(const std::string& path, bool loop) override {
        stopMusic();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            logOnce(LogLevel::Warn, kTag, "cannot play " + path + ": " + Mix_GetError());
            return;
        }
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            logOnce(LogLevel::Warn, kTag, "cannot play " + path + ": " + Mix_GetError());
        }
    }
    void stopMusic() override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    bool musicEnded() const override { return music_ && !Mix_PlayingMusic(); }

    void playEffect(const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) {
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            if (!chunk) logOnce(LogLevel::Warn, kTag, "cannot play " + path + ": " + Mix_GetError());
            // A file that failed once is not tried again every time it is asked for.
            it = chunks_.emplace(path, chunk).first;
        }
        if (it->second) Mix_PlayChannel(-1, it->second, 0);
    }
    void stopAllEffects() override { Mix_HaltChannel(-1); }
    void setMusicVolume(float volume) override { Mix_VolumeMusic(toMixer(volume)); }
    void setEffectsVolume(float volume) override { Mix_Volume(-1, toMixer(volume)); }

private:
    static int toMixer(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullBackend>()) {}
AudioEngine::~AudioEngine() = default;

void AudioEngine::record(std::string call) {
    if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 4);
    calls_.push_back(std::move(call));
}

const std::string& AudioEngine::resolve(const std::string& name) const {
    const FileUtils& files = FileUtils::getInstance();
    if (files.getSearchPaths() != resolvedIn_) {
        resolved_.clear();
        resolvedIn_ = files.getSearchPaths();
    }
    auto [at, made] = resolved_.try_emplace(name);
    if (!made) return at->second;
    std::string path = files.fullPathForFilename(name);
    if (path.empty() || !files.isFileExist(path)) {
        logOnce(LogLevel::Warn, kTag, "missing sound " + name + ", played silently");
        path.clear();
    }
    at->second = std::move(path);
    return at->second;
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    record("music " + name + (loop ? " loop" : ""));
    musicName_ = name;
    musicState_ = MusicState::Playing;
    const std::string& path = resolve(name);
    if (path.empty()) {
        backend_->stopMusic();  // the old track must not go on in place of the new one
    } else {
        backend_->playMusic(path, loop);
    }
}

void AudioEngine::stopBackgroundMusic() {
    record("music-stop");
    musicName_.clear();
    musicState_ = MusicState::Stopped;
    backend_->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    record("music-pause");
    if (musicState_ != MusicState::Playing) return;
    musicState_ = MusicState::Paused;
    backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("music-resume");
    if (musicState_ != MusicState::Paused) return;
    musicState_ = MusicState::Playing;
    backend_->resumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return musicState_ == MusicState::Playing && !backend_->musicEnded();
}

unsigned AudioEngine::playEffect(const std::string& name) {
    record("effect " + name);
    if (++lastEffectId_ == 0) lastEffectId_ = 1;
    const std::string& path = resolve(name);
    if (!path.empty()) backend_->playEffect(path);
    return lastEffectId_;
}

void AudioEngine::stopAllEffects() {
    record("effects-stop");
    backend_->stopAllEffects();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    record("music-volume " + volumeText(musicVolume_));
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("effects-volume " + volumeText(effectsVolume_));
    backend_->setEffectsVolume(effectsVolume_);
}

bool AudioEngine::useSdlMixer() {
    if (backend_->isDevice()) return true;
    auto device = std::make_unique<SdlMixerBackend>();
    if (!device->open()) return false;
    device->setMusicVolume(musicVolume_);
    device->setEffectsVolume(effectsVolume_);
    backend_ = std::move(device);
    logInfo(kTag, "audio device open");
    return true;
}

void AudioEngine::useNullBackend() { backend_ = std::make_unique<NullBackend>(); }

bool AudioEngine::isUsingSdlMixer() const { return backend_->isDevice(); }

void AudioEngine::reset() {
    useNullBackend();
    calls_.clear();
    musicName_.clear();
    musicState_ = MusicState::Stopped;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    lastEffectId_ = 0;
    resolved_.clear();
}

}  // namespace engine
