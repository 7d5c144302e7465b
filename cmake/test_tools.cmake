# What the tests and the benchmarks need beyond a C++20 compiler, CMake and make, looked for
# only where they are asked for (-DKVSCORER_BUILD_TESTS=ON, -DKVSCORER_BUILD_BENCHMARKS=ON,
# or -DKVSCORER_END_TO_END_TESTS=ON). Configure looks for all of them first and then fails
# once, naming every one that is missing, rather than at the first.
set(kvscorer_missing_tools)

if(KVSCORER_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND kvscorer_missing_tools "GoogleTest (libgtest-dev)")
  endif()
endif()

if(KVSCORER_BUILD_BENCHMARKS)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND kvscorer_missing_tools "Google Benchmark (libbenchmark-dev)")
  endif()
endif()

# The end-to-end tests and the package test are scripts for the system's Python 3, whose
# pyte (Debian's python3-pyte) is the terminal emulator that the ANSI forms are shown to,
# whose jsonschema (python3-jsonschema) checks the standings' JSON file against its schema,
# and whose selenium (python3-selenium) drives Chromium through the standings' web page.
if(KVSCORER_BUILD_TESTS OR KVSCORER_END_TO_END_TESTS)
  find_program(KVSCORER_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  foreach(module pyte jsonschema selenium)
    set(${module}_found FALSE)
    if(KVSCORER_PYTHON)
      execute_process(COMMAND ${KVSCORER_PYTHON} -c "import ${module}"
                      RESULT_VARIABLE module_status OUTPUT_QUIET ERROR_QUIET)
      if(module_status EQUAL 0)
        set(${module}_found TRUE)
      endif()
    endif()
  endforeach()
  if(KVSCORER_BUILD_TESTS AND NOT pyte_found)
    list(APPEND kvscorer_missing_tools python3-pyte)
  elseif(NOT KVSCORER_PYTHON)
    list(APPEND kvscorer_missing_tools python3)
  endif()
  if(NOT jsonschema_found AND NOT WIN32)
    list(APPEND kvscorer_missing_tools python3-jsonschema)
  endif()
  if(NOT selenium_found AND NOT WIN32)
    list(APPEND kvscorer_missing_tools python3-selenium)
  endif()
endif()

# The unit tests run the program as an ordinary user (setpriv), over a FAT file system that
# fusefat mounts on an image that mkfs.vfat makes, and give a bulletin an access control list
# (setfacl, getfacl); systemd-analyze checks the nightly job's systemd units; the standings'
# web page, of every build, goes through tidy and through headless Chromium under its driver
# (chromium-driver), with axe-core, which npm installs into the build tree, and its PDF
# through pdftotext (poppler-utils).
set(kvscorer_tools)
if(KVSCORER_BUILD_TESTS)
  list(APPEND kvscorer_tools setpriv:util-linux fusefat:fusefat mkfs.vfat:dosfstools setfacl:acl
       systemd-analyze:systemd)
endif()
if((KVSCORER_BUILD_TESTS OR KVSCORER_END_TO_END_TESTS) AND NOT WIN32)
  list(APPEND kvscorer_tools tidy:tidy chromium:chromium chromedriver:chromium-driver
       pdftotext:poppler-utils npm:npm)
endif()
if(kvscorer_tools)
  foreach(tool ${kvscorer_tools})
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program)
    list(GET tool 1 package)
    string(MAKE_C_IDENTIFIER "KVSCORER_${program}" variable)
    string(TOUPPER ${variable} variable)
    find_program(${variable} ${program} PATHS /usr/sbin /sbin)
    if(NOT ${variable})
      if(program STREQUAL package)
        list(APPEND kvscorer_missing_tools ${package})
      else()
        list(APPEND kvscorer_missing_tools "${program} (${package})")
      endif()
    endif()
  endforeach()
endif()

# The package test builds the Debian package with cpack (dpkg-dev, and file for a native
# package's dependencies) and checks it with lintian. Not under the sanitizers, whose program
# is no package's.
if((KVSCORER_BUILD_TESTS OR KVSCORER_END_TO_END_TESTS) AND NOT KVSCORER_SANITIZE AND NOT WIN32)
  find_program(KVSCORER_LINTIAN lintian)
  if(NOT KVSCORER_LINTIAN)
    list(APPEND kvscorer_missing_tools lintian)
  endif()
  find_program(KVSCORER_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT KVSCORER_DPKG_SHLIBDEPS)
    list(APPEND kvscorer_missing_tools dpkg-dev)
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    find_program(KVSCORER_FILE file)
    if(NOT KVSCORER_FILE)
      list(APPEND kvscorer_missing_tools file)
    endif()
  endif()
endif()

if(kvscorer_missing_tools)
  list(JOIN kvscorer_missing_tools ", " missing)
  message(FATAL_ERROR
    "Missing for the tests or benchmarks asked for: ${missing}.\n"
    "scripts/install-dependencies installs them all (on Debian, as root or with sudo). "
    "Without -DKVSCORER_BUILD_TESTS=ON and -DKVSCORER_BUILD_BENCHMARKS=ON, the scorer alone "
    "builds with only a C++20 compiler, CMake and make.")
endif()
