# qd_add_test(<name> SOURCES <files...> LIBS <targets...> [INCLUDES <folders...>])
# One GoogleTest executable; each TEST becomes its own CTest case.
function(qd_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qd_source_folders(${name} ${T_INCLUDES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QD_FILES_DIR="${QD_FILES_DIR}" QD_RESOURCE_ROOT="${QD_RESOURCE_ROOT}"
    QD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(TARGET qd_assets)
    add_dependencies(${name} qd_assets)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
