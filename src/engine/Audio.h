#pragma once
// Music and sound effects by file name. Every call is recorded as a short
// text ("music bgm_town.mp3 loop", "effect se_enter.wav", "music-volume 0.5")
// for tests and the driver's dump. Without a device (headless, tests) nothing
// is heard; a sound file that is missing is silent and logged once.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend;

class AudioEngine {
public:
    static AudioEngine& getInstance();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void playBackgroundMusic(const std::string& name, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True from playBackgroundMusic until it is stopped or paused (or, on a
    // device, a track without loop has ended); a missing file counts as
    // playing silently, so the game behaves alike with and without sounds.
    bool isBackgroundMusicPlaying() const;
    // Name given to the last playBackgroundMusic; "" once stopped.
    const std::string& getBackgroundMusicName() const { return musicName_; }

    // Returns a new non-zero id for every call.
    unsigned playEffect(const std::string& name);
    void stopAllEffects();

    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Opens the audio device through SDL_mixer. On failure logs and keeps the
    // silent backend; returns whether the device is in use.
    bool useSdlMixer();
    // The same, once the first sound or music file that exists is played:
    // opening the device costs the window's start its time, and a game with
    // nothing to hear never needs it.
    void useSdlMixerWhenHeard();
    // Closes the device (the desktop shell calls this before SDL_Quit).
    void useNullBackend();
    bool isUsingSdlMixer() const;

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Back to the state of a fresh process: silent backend, no music, full
    // volumes, no recorded calls.
    void reset();

private:
    AudioEngine();
    void record(std::string call);
    // Resolved path, or "" (logged once) when the file is missing. Looked
    // up once per name and search path: effects play many times a turn.
    const std::string& resolve(const std::string& name) const;
    void openWantedDevice();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> calls_;
    std::string musicName_;
    enum class MusicState { Stopped, Playing, Paused } musicState_ = MusicState::Stopped;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned lastEffectId_ = 0;
    bool deviceWanted_ = false;
    mutable std::map<std::string, std::string> resolved_;
    mutable std::vector<std::string> resolvedIn_;  // the search paths of resolved_
};

}  // namespace engine
