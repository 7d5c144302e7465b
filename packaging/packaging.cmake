# What `cmake --install` puts in place, and the Debian package of it (`cpack` in the build
# tree): the program, stripped; the manual page and the changelog, gzipped; the copyright
# file; the schema of the standings' JSON file; and, under share/doc/kvscorer/examples/, a
# configuration, a nightly job and the sample league (league/) to try the scorer on.

# Included after src/, so that its install rules come after the program's.

if(WIN32)
  include(CPack)
  return()
endif()

# Every install strips the program, as `cmake --install --strip` would, and drops the
# compilers' notes of their versions; the program in the build tree keeps its symbols for
# the debugger and the profilers. (The Windows .exe is linked stripped.)
if(NOT CMAKE_STRIP)
  message(FATAL_ERROR "No strip program found for ${CMAKE_CXX_COMPILER}")
endif()
set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
install(CODE "execute_process(
  COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
          \"${installed}/$<TARGET_FILE_NAME:kvscorer>\"
  COMMAND_ERROR_IS_FATAL ANY)")

# The manual page and the changelog are installed gzipped at the highest level, without a
# name or a time in the gzip header, so that two builds give the same package.
find_program(KVSCORER_GZIP gzip REQUIRED)
function(kvscorer_gzipped source output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND ${KVSCORER_GZIP} -9 -n -c ${source} OUTPUT_FILE ${output}
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
# The manual page names the examples where this configuration installs them.
configure_file(${PROJECT_SOURCE_DIR}/docs/kvscorer.1 ${CMAKE_BINARY_DIR}/kvscorer.1 @ONLY)
kvscorer_gzipped(${CMAKE_BINARY_DIR}/kvscorer.1 ${CMAKE_BINARY_DIR}/kvscorer.1.gz)
kvscorer_gzipped(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/kvscorer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The schemas of the standings' JSON file (--json) and of the archive's index (--archive), for
# the scripts that read them.
install(FILES ${PROJECT_SOURCE_DIR}/docs/kvscorer-standings.schema.json
              ${PROJECT_SOURCE_DIR}/docs/kvscorer-nights.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/nightly/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The sample league, whose configuration names its own directory (line 1 is "."): copied to
# a directory of the user's, it scores there as it is.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/league
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvscorer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kvscorer maintainers <kvscorer@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "scorer of an inter-BBS league from its ranking bulletins")
set(CPACK_PACKAGE_DESCRIPTION [[
kvscorer reads the ranking bulletins that the game of an inter-BBS league
writes after each day of play, gives every system and every player points for
its place in three categories, and writes the overall ranking bulletins of the
systems and of the players, each in an ANSI form for callers and a plain form,
as DOS text in code page 437.
.
It runs without questions from a nightly job; examples of a configuration,
a cron line and a systemd timer, and a sample league to try it on, are in
/usr/share/doc/kvscorer/examples.]])
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

if(CMAKE_CROSSCOMPILING)
  # dpkg-shlibdeps cannot read a foreign program: a cross package names its architecture,
  # and takes its dependency on the C library from the newest symbol version that the
  # program asks of it, when cpack runs (cross_depends.cmake).
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
  else()
    message(FATAL_ERROR "No Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_KVSCORER_READELF ${CMAKE_READELF})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackProgram.cmake
       CONTENT "set(CPACK_KVSCORER_PROGRAM \"$<TARGET_FILE:kvscorer>\")\n")
  set(CPACK_KVSCORER_PROGRAM_FILE ${CMAKE_BINARY_DIR}/CPackProgram.cmake)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cross_depends.cmake)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)

# The package of this tree, built and checked the way a distributor would (lintian).
if((KVSCORER_BUILD_TESTS OR KVSCORER_END_TO_END_TESTS) AND NOT KVSCORER_SANITIZE)
  # lintian was found with the other tools that the tests need (cmake/test_tools.cmake).
  if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    set(architecture ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
  else()
    execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endif()
  add_test(NAME Package.DebianPackageIsCleanAndComplete
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/package_test.py ${CMAKE_CPACK_COMMAND}
                   ${KVSCORER_LINTIAN} ${CMAKE_BINARY_DIR} ${architecture}
                   ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(Package.DebianPackageIsCleanAndComplete PROPERTIES TIMEOUT 300)
endif()

# The nightly job's systemd units, installed as the README says, under systemd-analyze verify.
if(KVSCORER_BUILD_TESTS)
  add_test(NAME Install.SystemdUnitsVerify
           COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/examples/systemd_units_test.py
                   ${KVSCORER_SYSTEMD_ANALYZE} ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(Install.SystemdUnitsVerify PROPERTIES TIMEOUT 120)
endif()
