# cmake -DREADELF=<readelf> -DPROGRAM=<quillmoor-desk> -P CheckLateMixer.cmake
# SDL2_mixer and the libraries it links are loaded when the audio device
# opens, after the first frame (engine/backend/sdl/MixerLibrary.h); a link
# against it would load them all at exec again.
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
if(NOT dynamic MATCHES "NEEDED.*libSDL2-2")
  message(FATAL_ERROR "no NEEDED entries read from ${PROGRAM}:\n${dynamic}")
endif()
if(dynamic MATCHES "NEEDED[^\n]*SDL2_mixer")
  message(FATAL_ERROR "${PROGRAM} links SDL2_mixer, so it is loaded at exec, before the first frame")
endif()
