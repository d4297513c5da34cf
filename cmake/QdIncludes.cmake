# qd_include_folders(<target> <PUBLIC|PRIVATE|INTERFACE> <path>...)
#
# Includes are written from the repository root ("engine/core/Node.h"), but
# the root itself is on no include path: each target gets a folder of its own
# in the build tree holding links to just the source folders (or single
# headers, where two libraries share a folder) it owns, and that folder is its
# include directory. A PUBLIC folder flows to what links the target and to
# nothing else, so a header of a layer a target does not link is a compile
# error, not a silent dependency.
#
# One header of the first path that others may see is the probe the boundary
# check (cmake/CheckIncludeBoundaries.cmake) tries to reach from every layer.
function(qd_include_folders target scope)
  # What the target's own sources alone see has a folder of its own.
  if(scope STREQUAL "PRIVATE")
    set(root ${CMAKE_BINARY_DIR}/include/${target}-private)
  else()
    set(root ${CMAKE_BINARY_DIR}/include/${target})
  endif()
  get_target_property(known ${target} QD_INCLUDE_ROOT_${scope})
  if(NOT known)
    # A fresh folder each configure, so that a path dropped here is gone.
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    set_target_properties(${target} PROPERTIES QD_INCLUDE_ROOT_${scope} ${root})
    target_include_directories(${target} ${scope} ${root})
  endif()
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "qd_include_folders(${target}): no ${path} in the source tree")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    get_target_property(probe ${target} QD_INCLUDE_PROBE)
    if(NOT probe AND NOT scope STREQUAL "PRIVATE")
      if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${path})
        # The header of the target's first source in the folder: a folder
        # may hold another library's headers as well.
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
          get_filename_component(dir ${source} DIRECTORY)
          get_filename_component(name ${source} NAME_WE)
          if(dir STREQUAL "${PROJECT_SOURCE_DIR}/${path}" AND EXISTS ${dir}/${name}.h)
            set(probe ${path}/${name}.h)
            break()
          endif()
        endforeach()
      else()
        set(probe ${path})
      endif()
      set_target_properties(${target} PROPERTIES QD_INCLUDE_PROBE ${probe})
    endif()
  endforeach()
endfunction()

# qd_source_folders(<target> [<folders...>])
# A program sees the folders of the sources it compiles (its fixtures from
# other test folders among them, included as "tests/play/BoardFixture.h"),
# the header-only folders named here, and what it links: nothing else.
function(qd_source_folders target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folders ${ARGN})
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND folders ${dir})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  qd_include_folders(${target} PRIVATE ${folders})
endfunction()

# qd_add_include_boundary_test(<name> LAYERS <libraries...> NEVER <library:library...>)
# A test that preprocesses, with each layer's own include directories, a
# one-line file including the probe header of every other layer: it must be
# found exactly when the layer links the other one (directly or through what
# it links), and never for a NEVER pair, whatever the links say.
function(qd_add_include_boundary_test name)
  cmake_parse_arguments(B "" "" "LAYERS;NEVER" ${ARGN})
  set(layers)
  foreach(layer IN LISTS B_LAYERS)
    if(TARGET ${layer})
      list(APPEND layers ${layer})
    endif()
  endforeach()
  set(data "set(CXX \"${CMAKE_CXX_COMPILER}\")\nset(LAYERS \"${layers}\")\nset(NEVER \"${B_NEVER}\")\n")
  foreach(layer IN LISTS layers)
    get_target_property(probe ${layer} QD_INCLUDE_PROBE)
    if(NOT probe)
      message(FATAL_ERROR "${layer} exposes no header of its own (qd_include_folders)")
    endif()
    # What the layer links, all the way down, among the layers.
    set(sees ${layer})
    set(todo ${layer})
    while(todo)
      list(POP_FRONT todo current)
      get_target_property(type ${current} TYPE)
      set(links)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${current} LINK_LIBRARIES)
      endif()
      get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface_links)
        if(link IN_LIST layers AND NOT link IN_LIST sees)
          list(APPEND sees ${link})
          list(APPEND todo ${link})
        endif()
      endforeach()
    endwhile()
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(dirs "$<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>")
    else()
      set(dirs "$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>")
    endif()
    string(APPEND data "set(PROBE_${layer} \"${probe}\")\nset(SEES_${layer} \"${sees}\")\nset(DIRS_${layer} \"${dirs}\")\n")
  endforeach()
  set(data_file ${CMAKE_CURRENT_BINARY_DIR}/${name}-$<CONFIG>.cmake)
  file(GENERATE OUTPUT ${data_file} CONTENT "${data}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DDATA=${data_file} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludeBoundaries.cmake)
endfunction()
