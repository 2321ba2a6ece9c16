/*
 * Turns play, stop, pause and volume calls into a text record, a logical music state and a call to
 * the current backend. The engine starts on a backend that does nothing, and one built on
 * SDL_mixer takes its place on request or at the first sound whose file exists. File names go
 * through a cached lookup first, so a backend receives only paths that were found. The music state
 * and volumes live in the engine and not in the backend, which lets them be kept while the backend
 * is exchanged.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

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
    // Comparisons with NaN are false, so the negated test catches it, where a plain volume < 0
    // would let it through to the mixer.
    if (!(volume >= 0.0f)) return 0.0f;  // also NaN
    return std::min(volume, 1.0f);
}

std::string volumeText(float volume) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(volume));
    return buffer;
}

// SDL_mixer, loaded when the device first opens: a run that never opens it
// (headless, tests, a pack without sounds) does not load its decoders and
// the libraries under them at start.
struct Mixer {
    // decltype takes each signature from the SDL_mixer header without evaluating the name, so the
    // program gets no link-time reference to the library.
    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_LoadMUS) loadMusic = nullptr;
    decltype(&::Mix_FreeMusic) freeMusic = nullptr;
    decltype(&::Mix_PlayMusic) playMusic = nullptr;
    decltype(&::Mix_HaltMusic) haltMusic = nullptr;
    decltype(&::Mix_PauseMusic) pauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) resumeMusic = nullptr;
    decltype(&::Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&::Mix_VolumeMusic) volumeMusic = nullptr;
    decltype(&::Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_PlayChannelTimed) playChannel = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;

    // The library once loaded, or null with the reason in `error`.
    static const Mixer* load(std::string& error) {
        // One table serves the whole process, and the library is not closed again, so the pointers
        // stay valid for each backend opened later.
        static Mixer mixer;
        static std::string failure;
        static bool tried = false;
        if (!tried) {
            // Set before binding, so the library is tried once. Later calls get the first result,
            // with the same error text after a failure.
            tried = true;
            failure = mixer.bind();
        }
        error = failure;
        return failure.empty() ? &mixer : nullptr;
    }

private:
    template <class F>
    bool find(void* library, const char* name, F& to, std::string& missing) {
        to = reinterpret_cast<F>(::dlsym(library, name));
        if (!to) missing = name;
        return to != nullptr;
    }
    std::string bind() {
        // RTLD_NOW makes unresolved symbols fail here, where the reason can be reported, instead
        // of at the first call. RTLD_LOCAL keeps the library's symbols out of the lookup for
        // others.
        void* library = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = ::dlerror();
            return why ? why : "libSDL2_mixer-2.0.so.0 not found";
        }
        std::string missing;
        // The && chain stops at the first function not found, so the message names that one.
        const bool all = find(library, "Mix_Init", init, missing) && find(library, "Mix_Quit", quit, missing) &&
                         find(library, "Mix_OpenAudio", openAudio, missing) &&
                         find(library, "Mix_CloseAudio", closeAudio, missing) &&
                         find(library, "Mix_AllocateChannels", allocateChannels, missing) &&
                         find(library, "Mix_LoadMUS", loadMusic, missing) &&
                         find(library, "Mix_FreeMusic", freeMusic, missing) &&
                         find(library, "Mix_PlayMusic", playMusic, missing) &&
                         find(library, "Mix_HaltMusic", haltMusic, missing) &&
                         find(library, "Mix_PauseMusic", pauseMusic, missing) &&
                         find(library, "Mix_ResumeMusic", resumeMusic, missing) &&
                         find(library, "Mix_PlayingMusic", playingMusic, missing) &&
                         find(library, "Mix_VolumeMusic", volumeMusic, missing) &&
                         find(library, "Mix_LoadWAV_RW", loadWav, missing) &&
                         find(library, "Mix_FreeChunk", freeChunk, missing) &&
                         find(library, "Mix_PlayChannelTimed", playChannel, missing) &&
                         find(library, "Mix_HaltChannel", haltChannel, missing) &&
                         find(library, "Mix_Volume", volume, missing);
        return all ? std::string() : "SDL_mixer lacks " + missing;
    }
};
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
    // Takes the library, SDL's audio subsystem and the mixer device in that order. A failure
    // undoes the steps before it and leaves open_ false, which makes the destructor do nothing.
    bool open() {
        std::string why;
        mix_ = Mixer::load(why);
        if (!mix_) {
            logWarn(kTag, "no audio library (" + why + "), sound is off");
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarn(kTag, std::string("no audio device (") + SDL_GetError() + "), sound is off");
            return false;
        }
        mix_->init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // 2048 sample frames at 44100 Hz are about 46 ms of sound, which bounds how soon an effect
        // can be heard. Mix_GetError is a macro for SDL_GetError and so needs no entry in Mixer.
        if (mix_->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            logWarn(kTag, std::string("cannot open the audio device (") + Mix_GetError() + "), sound is off");
            mix_->quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // Up to 16 effects sound at once; with all channels busy, a further one is dropped.
        mix_->allocateChannels(16);
        open_ = true;
        return true;
    }

    ~SdlMixerBackend() override {
        if (!open_) return;
        // Playback stops before the music and chunks are freed, and they are freed while the
        // device is still open. The last three calls undo open() in reverse order.
        mix_->haltMusic();
        mix_->haltChannel(-1);
        if (music_) mix_->freeMusic(music_);
        for (auto& [path, chunk] : chunks_) {
            if (chunk) mix_->freeChunk(chunk);
        }
        mix_->closeAudio();
        mix_->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool isDevice() const override { return true; }

    void playMusic(const std::string& path, bool loop) override {
        // Frees the previous track first, so a failed load leaves silence and music_ null.
        stopMusic();
        music_ = mix_->loadMusic(path.c_str());
        if (!music_) {
            logOnce(LogLevel::Warn, kTag, "cannot play " + path + ": " + Mix_GetError());
            return;
        }
        // For music, -1 repeats without end and 1 plays the track once.
        if (mix_->playMusic(music_, loop ? -1 : 1) != 0) {
            logOnce(LogLevel::Warn, kTag, "cannot play " + path + ": " + Mix_GetError());
        }
    }
    void stopMusic() override {
        mix_->haltMusic();
        if (music_) mix_->freeMusic(music_);
        music_ = nullptr;
    }
    void pauseMusic() override { mix_->pauseMusic(); }
    void resumeMusic() override { mix_->resumeMusic(); }
    // With no track loaded this is false, so music that failed to load still counts as playing,
    // like a missing file.
    bool musicEnded() const override { return music_ && !mix_->playingMusic(); }

    void playEffect(const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) {
            // The final 1 hands the file over to SDL_mixer, which closes it whether or not
            // decoding succeeds. The decoded chunk then stays in chunks_ until the backend is
            // destroyed.
            Mix_Chunk* chunk = mix_->loadWav(SDL_RWFromFile(path.c_str(), "rb"), 1);
            if (!chunk) logOnce(LogLevel::Warn, kTag, "cannot play " + path + ": " + Mix_GetError());
            // A file that failed once is not tried again every time it is asked for.
            it = chunks_.emplace(path, chunk).first;
        }
        // Picks the first free channel. Here the count means extra repeats, so 0 plays the effect
        // once.
        if (it->second) mix_->playChannel(-1, it->second, 0, -1);
    }
    void stopAllEffects() override { mix_->haltChannel(-1); }
    void setMusicVolume(float volume) override { mix_->volumeMusic(toMixer(volume)); }
    void setEffectsVolume(float volume) override { mix_->volume(-1, toMixer(volume)); }

private:
    // Expects a volume already clamped to 0..1. MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
    static int toMixer(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

    const Mixer* mix_ = nullptr;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

// backend_ is set from the start and only ever replaced, so the methods use it without a null
// check.
AudioEngine::AudioEngine() : backend_(std::make_unique<NullBackend>()) {}
// Defined here because unique_ptr needs the complete AudioBackend to delete it, and the header
// only declares that class.
AudioEngine::~AudioEngine() = default;

void AudioEngine::record(std::string call) {
    // Drops the oldest quarter in one go: at 4000 entries 1000 leave, and the next trim comes 1000
    // calls later. Dropping one entry per call would shift the whole vector each time.
    if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 4);
    calls_.push_back(std::move(call));
}

const std::string& AudioEngine::resolve(const std::string& name) const {
    const FileUtils& files = FileUtils::getInstance();
    // A name may lead to another file under other search paths, so a change empties the cache.
    if (files.getSearchPaths() != resolvedIn_) {
        resolved_.clear();
        resolvedIn_ = files.getSearchPaths();
    }
    // A name already present is answered from the map, also when its path is empty, so a missing
    // file is not searched for again. The returned reference stays valid until the map is cleared.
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
    if (!path.empty()) openWantedDevice();
    // The name and the Playing state were set above even for a missing file; only the backend is
    // told to be silent.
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
    // The request is recorded even when it changes nothing. Only playing music can be paused and
    // only paused music resumed, so a resume after a stop does not bring the track back.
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
    // musicState_ stays Playing when a track runs out, so the backend is asked as well.
    return musicState_ == MusicState::Playing && !backend_->musicEnded();
}

unsigned AudioEngine::playEffect(const std::string& name) {
    record("effect " + name);
    // After the largest unsigned value the counter wraps to 0, which is skipped. A missing file
    // uses up an id too.
    if (++lastEffectId_ == 0) lastEffectId_ = 1;
    const std::string& path = resolve(name);
    if (!path.empty()) openWantedDevice();
    if (!path.empty()) backend_->playEffect(path);
    return lastEffectId_;
}

void AudioEngine::stopAllEffects() {
    record("effects-stop");
    backend_->stopAllEffects();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    // Records the clamped value: a call with 1.5 is noted as "music-volume 1".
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
    // The silent backend ignored the volumes set so far, so the new device receives them before it
    // takes over. If opening fails, backend_ is left as it was.
    device->setMusicVolume(musicVolume_);
    device->setEffectsVolume(effectsVolume_);
    backend_ = std::move(device);
    logInfo(kTag, "audio device open");
    return true;
}

void AudioEngine::useSdlMixerWhenHeard() { deviceWanted_ = !backend_->isDevice(); }

void AudioEngine::openWantedDevice() {
    if (!deviceWanted_) return;
    // Cleared before the attempt, so a device that fails to open is not tried again at each sound.
    deviceWanted_ = false;
    useSdlMixer();
}

void AudioEngine::useNullBackend() {
    deviceWanted_ = false;
    // Replacing the backend destroys the old one, and a device's destructor stops playback and
    // closes it.
    backend_ = std::make_unique<NullBackend>();
}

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
