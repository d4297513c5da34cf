/*
 * Records each preload path once, then replays the list and the pause states onto the real device.
 */
#include "engine/backend/sdl/PendingAudio.h"

#include <algorithm>

namespace engine::sdl {

void PendingAudio::preloadEffect(const std::string& path) {
    if (std::find(m_preloads.begin(), m_preloads.end(), path) == m_preloads.end()) m_preloads.push_back(path);
}

void PendingAudio::handOver(AudioEngine& device) {
    // Once ended, no recorded preload is replayed: only the end is passed on.
    if (m_ended) {
        device.end();
        return;
    }
    for (const std::string& path : m_preloads) device.preloadEffect(path);
    if (m_effectsPaused) device.pauseAllEffects();
    if (m_musicPaused) device.pauseBackgroundMusic();
}

}  // namespace engine::sdl
