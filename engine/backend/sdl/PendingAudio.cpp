/*
 * Queues distinct preload paths, then replays them and the final pause state onto a real device,
 * with progress kept between calls so handing over can stop and resume.
 */
#include "engine/backend/sdl/PendingAudio.h"

#include <algorithm>

namespace engine::sdl {

void PendingAudio::preloadEffect(const std::string& path) {
    if (std::find(m_preloads.begin(), m_preloads.end(), path) == m_preloads.end()) m_preloads.push_back(path);
}

void PendingAudio::handOver(AudioEngine& device) {
    while (!handOverNext(device)) {
    }
}

bool PendingAudio::handOverNext(AudioEngine& device) {
    // After end(), the device gets only that call, once; preloads still waiting are skipped.
    if (m_ended) {
        if (!m_stateHanded) device.end();
        m_stateHanded = true;
        return true;
    }
    if (!m_stateHanded) {
        m_stateHanded = true;
        if (m_effectsPaused) device.pauseAllEffects();
        if (m_musicPaused) device.pauseBackgroundMusic();
    }
    if (m_preloadsHanded < m_preloads.size()) device.preloadEffect(m_preloads[m_preloadsHanded++]);
    // With two preloads the first call gives false and the second true; with none, the first gives
    // true.
    return m_preloadsHanded >= m_preloads.size();
}

}  // namespace engine::sdl
