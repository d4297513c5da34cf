/*
 * Supplies the Mix_ functions SdlAudio calls where SDL2_mixer is not linked, and otherwise only
 * reports that the library is there. In the run-time build each forwarder asks entry() for the
 * real function, and entry() goes through mixer(), which opens the library. The pointer found, or
 * null, stays in the forwarder's own static, so a missing library or function is never looked up
 * again by that forwarder.
 */
#include "engine/backend/sdl/MixerLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifndef QD_LOAD_MIXER_AT_RUNTIME

bool engine::sdl::mixerLibraryLoaded() {
    return true;
}

#else

namespace {

// A failed load is remembered too: the static is initialised once, so null stays null for the rest
// of the run.
void* mixer() {
    // Loaded once and kept: chunks and the device it opened outlive any caller.
    static void* const handle = SDL_LoadObject(QD_MIXER_LIBRARY);
    return handle;
}

template <typename F>
F entry(const char* name) {
    void* lib = mixer();
    return lib ? reinterpret_cast<F>(SDL_LoadFunction(lib, name)) : nullptr;
}

}  // namespace

bool engine::sdl::mixerLibraryLoaded() {
    return mixer() != nullptr;
}

// Each forwarder looks its function up on its first call, with the type the
// header gives it.
#define QD_MIXER_ENTRY(name) static const auto fn = entry<decltype(&::name)>(#name)

int Mix_Init(int flags) {
    QD_MIXER_ENTRY(Mix_Init);
    return fn ? fn(flags) : 0;
}

void Mix_Quit(void) {
    QD_MIXER_ENTRY(Mix_Quit);
    if (fn) fn();
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    QD_MIXER_ENTRY(Mix_OpenAudio);
    // SDL_SetError returns -1, so the caller sees a failed open and can read this text through
    // Mix_GetError.
    if (!fn) return SDL_SetError("%s cannot be loaded", QD_MIXER_LIBRARY);
    return fn(frequency, format, channels, chunksize);
}

void Mix_CloseAudio(void) {
    QD_MIXER_ENTRY(Mix_CloseAudio);
    if (fn) fn();
}

int Mix_AllocateChannels(int numchans) {
    QD_MIXER_ENTRY(Mix_AllocateChannels);
    return fn ? fn(numchans) : 0;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    QD_MIXER_ENTRY(Mix_LoadWAV_RW);
    if (fn) return fn(src, freesrc);
    // A non-zero freesrc hands the stream over to this call, so it is closed even though nothing
    // decodes it; otherwise it would leak.
    if (src && freesrc) SDL_RWclose(src);
    return nullptr;
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    QD_MIXER_ENTRY(Mix_FreeChunk);
    if (fn) fn(chunk);
}

int Mix_GroupAvailable(int tag) {
    QD_MIXER_ENTRY(Mix_GroupAvailable);
    // -1 means no free channel, which makes playEffect give up.
    return fn ? fn(tag) : -1;
}

int Mix_GroupOldest(int tag) {
    QD_MIXER_ENTRY(Mix_GroupOldest);
    return fn ? fn(tag) : -1;
}

int Mix_HaltChannel(int channel) {
    QD_MIXER_ENTRY(Mix_HaltChannel);
    return fn ? fn(channel) : 0;
}

int Mix_Volume(int channel, int volume) {
    QD_MIXER_ENTRY(Mix_Volume);
    return fn ? fn(channel, volume) : 0;
}

int Mix_SetPanning(int channel, Uint8 left, Uint8 right) {
    QD_MIXER_ENTRY(Mix_SetPanning);
    return fn ? fn(channel, left, right) : 0;
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    QD_MIXER_ENTRY(Mix_PlayChannel);
    return fn ? fn(channel, chunk, loops) : -1;
}

void Mix_Pause(int channel) {
    QD_MIXER_ENTRY(Mix_Pause);
    if (fn) fn(channel);
}

void Mix_Resume(int channel) {
    QD_MIXER_ENTRY(Mix_Resume);
    if (fn) fn(channel);
}

void Mix_PauseMusic(void) {
    QD_MIXER_ENTRY(Mix_PauseMusic);
    if (fn) fn();
}

void Mix_ResumeMusic(void) {
    QD_MIXER_ENTRY(Mix_ResumeMusic);
    if (fn) fn();
}

#endif
