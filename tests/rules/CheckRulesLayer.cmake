# cmake -DNM=<nm> -DRULES_ARCHIVE=<libqd_rules.a> -DALLOWED=<a|b> -DOTHERS=<a|b>
#       -DRULES_LINKS=<libraries of qd_rules> -P CheckRulesLayer.cmake
#
# The rules core must build without the engine. Includes can hide behind other
# headers, so this reads what the archive itself leaves to the final link: every
# symbol it uses but does not define must come from the libraries it may link
# (ALLOWED) or from the toolchain, never from another library of ours (OTHERS:
# the engine, its backends, the bridge, the game) nor from the engine's own
# namespace or the platform libraries beneath it.
foreach(var NM RULES_ARCHIVE ALLOWED OTHERS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckRulesLayer.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
string(REPLACE "|" ";" OTHERS "${OTHERS}")

# The symbols nm lists for the archives, one "name type" line each, led by a
# line break so that a whole name can be searched for. The member headers of
# an archive ("lib.a[member.o]:") have no type and fall away.
function(symbols_of out kind types)
  set(text "")
  foreach(archive IN LISTS ARGN)
    if(NOT EXISTS "${archive}")
      message(FATAL_ERROR "not built: ${archive}")
    endif()
    execute_process(COMMAND "${NM}" -g -P ${kind} "${archive}"
                    OUTPUT_VARIABLE listed RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
      message(FATAL_ERROR "${NM} failed on ${archive}: ${errors}")
    endif()
    string(APPEND text "\n${listed}")
  endforeach()
  string(REGEX MATCHALL "\n[^ \n]+ [${types}]" lines "${text}")
  string(REPLACE ";" "" lines "${lines}")
  set(${out} "${lines}\n" PARENT_SCOPE)
endfunction()

symbols_of(used --undefined-only "U" "${RULES_ARCHIVE}")
# Weak definitions too: an inline function one member instantiates serves the rest.
symbols_of(own --defined-only "A-Za-z" "${RULES_ARCHIVE}" ${ALLOWED})
# Strong definitions only: a template both sides instantiate belongs to neither.
symbols_of(theirs --defined-only "TDBRGS" ${OTHERS})

string(REGEX MATCHALL "\n[^ \n]+" used_names "${used}")
list(TRANSFORM used_names REPLACE "^\n" "")
list(REMOVE_DUPLICATES used_names)
set(offending "")
foreach(name IN LISTS used_names)
  string(FIND "${own}" "\n${name} " mine)
  if(NOT mine EQUAL -1)
    continue()
  endif()
  string(FIND "${theirs}" "\n${name} " elsewhere)
  if(NOT elsewhere EQUAL -1 OR name MATCHES "^_ZN?K?6engine" OR name MATCHES "^(SDL|Mix|TTF|IMG|plist|cairo)_")
    list(APPEND offending "${name}")
  endif()
endforeach()
set(offences "")
if(offending)
  # Demangled where the toolchain can, so the message names the C++ function.
  find_program(CXXFILT c++filt)
  set(readable "${offending}")
  if(CXXFILT)
    execute_process(COMMAND "${CXXFILT}" ${offending} OUTPUT_VARIABLE readable OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" readable "${readable}")
  endif()
  foreach(line IN LISTS readable)
    string(APPEND offences "\n  ${line}")
  endforeach()
endif()
foreach(lib IN LISTS RULES_LINKS)
  if(lib MATCHES "engine")
    string(APPEND offences "\n  qd_rules links ${lib}")
  endif()
endforeach()
if(offences)
  message(FATAL_ERROR "the rules core must not depend on the engine or the bridge:${offences}")
endif()
list(LENGTH used_names count)
message(STATUS "rules core is free of the engine: none of its ${count} undefined symbols is ours but the settings record's")
