/*
 * Plays sound effects through SDL_mixer. The constructor opens the device, and m_open tells the
 * other methods whether it succeeded; if not, they do nothing and m_failure holds the reason.
 * Playing and preloading both go through chunkFor(), which decodes a file on first use and keeps
 * the chunk under its full path until end(). The m_paused flag carries a pause over to effects
 * started later.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FileUtils.h"
#include "engine/core/Texture.h"

namespace engine::sdl {

SdlAudio::SdlAudio() : SdlAudio(Options{}) {}

SdlAudio::SdlAudio(const Options& options) {
    // The audio subsystem is shut down later only if it was started here, so a host that had it
    // running keeps it.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_failure = std::string("no audio driver: ") + SDL_GetError();
            return;
        }
        m_ownsSubsystem = true;
    }
    m_mp3 = (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSamples) != 0) {
        m_failure = std::string("no audio device: ") + Mix_GetError();
        Mix_Quit();
        if (m_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
        return;
    }
    Mix_AllocateChannels(std::max(1, options.mixingChannels));
    m_open = true;
}

SdlAudio::~SdlAudio() {
    end();
}

size_t SdlAudio::loadedEffects() const {
    // Failed loads sit in the map as null and are not counted.
    return static_cast<size_t>(std::count_if(m_chunks.begin(), m_chunks.end(), [](auto& kv) { return kv.second; }));
}

Mix_Chunk* SdlAudio::chunkFor(const std::string& path) {
    if (!m_open || path.empty()) return nullptr;
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        reportMissingResource("sound", path);
        return nullptr;
    }
    // A null found here is an earlier failure: the file is neither read nor reported again.
    if (auto it = m_chunks.find(full); it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    std::string data;
    if (files->getDataFromFile(full, data, kMaxEffectFileBytes)) {
        // Decoded here, from memory, so the size cap above holds whatever the file says.
        if (SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())))
            chunk = Mix_LoadWAV_RW(rw, 1);
    }
    if (!chunk) reportMissingResource("sound", path);
    m_chunks[full] = chunk;
    return chunk;
}

void SdlAudio::preloadEffect(const std::string& path) {
    chunkFor(path);
}

unsigned int SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // SDL_mixer has no resampling per play: everything plays at 1.0.
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    // Volume and panning go on the channel before it starts, so no sample plays at the old ones.
    int channel = Mix_GroupAvailable(-1);
    // With every channel busy, the effect that has played longest gives up its channel.
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return 0;
    Mix_HaltChannel(channel);
    // NaN would pass through clamp unchanged, so it is replaced before the values are rounded to
    // integers.
    if (!std::isfinite(gain)) gain = 1;
    if (!std::isfinite(pan)) pan = 0;
    gain = std::clamp(gain, 0.0f, 1.0f);
    pan = std::clamp(pan, -1.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
    // Panning only lowers the far side: pan 0 gives 255 on both, pan 0.5 gives left 128 and right
    // 255.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    // An effect started during a pause waits on its channel, and resumeAllEffects() releases it
    // with the others.
    if (m_paused) Mix_Pause(channel);
    unsigned int id = m_nextId++;
    // 0 is the answer for nothing played, so the counter skips it when it wraps.
    if (m_nextId == 0) m_nextId = 1;
    return id;
}

void SdlAudio::pauseAllEffects() {
    if (!m_open) return;
    m_paused = true;
    Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (!m_open) return;
    m_paused = false;
    Mix_Resume(-1);
}

// The game plays no music; these keep the contract for when it does.
void SdlAudio::pauseBackgroundMusic() {
    if (m_open) Mix_PauseMusic();
}

void SdlAudio::resumeBackgroundMusic() {
    if (m_open) Mix_ResumeMusic();
}

void SdlAudio::end() {
    if (m_open) {
        // Channels stop before their chunks are freed, and the chunks go before the device closes.
        // Clearing m_open lets the destructor call end() again after an explicit call.
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : m_chunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        m_open = false;
    }
    m_chunks.clear();
    m_paused = false;
    if (m_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
    }
}

}  // namespace engine::sdl
