# Read by cpack before it packages a cross build: the package depends on the C library
# from the newest GLIBC_ symbol version that the program asks for, which is what
# dpkg-shlibdeps finds for a native one.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_KVSCORER_PROGRAM_FILE})
if(NOT EXISTS "${CPACK_KVSCORER_PROGRAM}")
  message(FATAL_ERROR "Build the program before packaging it: ${CPACK_KVSCORER_PROGRAM}")
endif()
# The program needs the C library alone (with its maths part, libm, which a 32-bit ARM build
# calls for the floor() of the standard containers, and its dynamic loader, all of the
# libc6 package): any other library would be a dependency that this file does not declare.
execute_process(COMMAND ${CPACK_KVSCORER_READELF} --dynamic --wide ${CPACK_KVSCORER_PROGRAM}
                OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]*\\]" needed "${dynamic}")
foreach(library IN LISTS needed)
  if(NOT library MATCHES "\\[(libc\\.so\\.6|libm\\.so\\.6|ld-linux[^]]*)\\]$")
    message(FATAL_ERROR "${CPACK_KVSCORER_PROGRAM} needs more than the C library: ${library}")
  endif()
endforeach()
execute_process(COMMAND ${CPACK_KVSCORER_READELF} --version-info --wide ${CPACK_KVSCORER_PROGRAM}
                OUTPUT_VARIABLE versions COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${versions}")
set(newest 0)
foreach(version IN LISTS versions)
  string(REPLACE "GLIBC_" "" version ${version})
  if(version VERSION_GREATER newest)
    set(newest ${version})
  endif()
endforeach()
if(newest VERSION_EQUAL 0)
  message(FATAL_ERROR "${CPACK_KVSCORER_PROGRAM} asks the C library for no symbol version")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= ${newest})")
