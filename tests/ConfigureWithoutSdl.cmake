# The tree configured with -DQD_BUILD_SDL=OFF as on a machine without SDL's
# -dev packages: pkg-config sees every .pc file of this machine but SDL's, so a
# lookup of SDL fails the configuration, and no generated compile or link line
# may name SDL (a header path or a library that came in some other way).
# Arguments: -DSOURCE_DIR= -DWORK_DIR=
file(REMOVE_RECURSE ${WORK_DIR})
set(pc_dir ${WORK_DIR}/pkgconfig)
file(MAKE_DIRECTORY ${pc_dir})
execute_process(COMMAND pkg-config --variable pc_path pkg-config
  OUTPUT_VARIABLE pc_path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE ":" ";" pc_path "${pc_path}")
foreach(dir IN LISTS pc_path)
  file(GLOB pc_files ${dir}/*.pc)
  foreach(pc IN LISTS pc_files)
    get_filename_component(name ${pc} NAME)
    if(NOT name MATCHES "^(sdl|SDL)" AND NOT EXISTS ${pc_dir}/${name})
      file(CREATE_LINK ${pc} ${pc_dir}/${name} SYMBOLIC)
    endif()
  endforeach()
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
set(ENV{PKG_CONFIG_PATH} "")

execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -DQD_BUILD_SDL=OFF -DQD_BUILD_TESTS=ON
    -DQD_BUILD_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Configuring with QD_BUILD_SDL=OFF and no SDL on pkg-config's path failed:\n${out}")
endif()

file(GLOB_RECURSE generated ${WORK_DIR}/build/flags.make ${WORK_DIR}/build/link.txt)
if(NOT generated)
  message(FATAL_ERROR "No compile or link lines under ${WORK_DIR}/build")
endif()
foreach(f IN LISTS generated)
  file(STRINGS ${f} hits REGEX "SDL")
  if(hits)
    message(FATAL_ERROR "The build without SDL names SDL in ${f}:\n${hits}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
