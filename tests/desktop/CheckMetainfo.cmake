# cmake -DAPPSTREAMCLI=<appstreamcli> -DMETAINFO=<file> -DMANPAGE=<file> -DVERSION=<project version> -P CheckMetainfo.cmake
# The metainfo as AppStream's own validator reads it, and the metainfo and the
# man page naming the version being built (both are written by hand).
if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing (Debian package appstream; scripts/setup installs it)")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${METAINFO}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate ${METAINFO}:\n${out}")
endif()
file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "${METAINFO} has no <release version=\"${VERSION}\"> (the project's version)")
endif()
file(STRINGS ${MANPAGE} title REGEX "^\\.TH ")
if(NOT title MATCHES "\"Quillmoor Desk ${VERSION}\"")
  message(FATAL_ERROR "${MANPAGE}'s title line names another version than ${VERSION}: ${title}")
endif()
