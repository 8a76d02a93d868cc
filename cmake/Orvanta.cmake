# orvanta_library(<target> [DEPS <targets...>] [PKG <pkg-config modules...>])
# Builds every .cpp of the calling folder into one static library. Globbing keeps
# folders that several people add files to free of list conflicts.
function(orvanta_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    # A folder whose first sources have not landed yet: an empty interface target
    # keeps the libraries that name it linkable.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PKG)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(${target}_pkg REQUIRED IMPORTED_TARGET ${ARG_PKG})
    target_link_libraries(${target} PUBLIC PkgConfig::${target}_pkg)
  endif()
endfunction()

# orvanta_embedded_assets(<target> <table> <asset folder> <generated source>)
# A target of its own writes the source that carries a folder's browser assets as the
# byte table <table> (cmake/EmbedWebAssets.cmake), at <generated source> below the build
# tree; the library beside the folder compiles that source. Called from the top-level
# CMakeLists, apart from the library: a generated source is built by a rule of the
# targets of its own folder, and such a rule waits for every library those targets link,
# so the library's objects and every object above them would wait for the layers below
# it to be archived. From here the generation waits for nothing but its inputs, and,
# since Ninja finds the file by its path, only the object compiled from it waits for it.
function(orvanta_embedded_assets target table folder output)
  file(GLOB assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*)
  list(SORT assets)
  set(output ${PROJECT_BINARY_DIR}/${output})
  set(generator ${PROJECT_SOURCE_DIR}/cmake/EmbedWebAssets.cmake)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DASSETS=${assets}" -DTABLE=${table} -P ${generator}
    DEPENDS ${assets} ${generator}
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  set_property(TARGET ${target} PROPERTY ORVANTA_GENERATED_SOURCE ${output})
endfunction()

# orvanta_compile_embedded_assets(<library> <assets target>)
# Compiles the source an orvanta_embedded_assets target writes into the library.
function(orvanta_compile_embedded_assets library assets)
  get_target_property(source ${assets} ORVANTA_GENERATED_SOURCE)
  target_sources(${library} PRIVATE ${source})
  if(NOT CMAKE_GENERATOR MATCHES "Ninja")
    # Other generators know a file only through the targets' order.
    add_dependencies(${library} ${assets})
  endif()
endfunction()

# orvanta_program_needs(<target> <targets...>)
# <target> runs these programs (helpers, the program itself) or reads these files, so
# building it builds them. With Ninja an executable it needs is a dependency of its link
# step only: add_dependencies would make every object of <target> wait until that
# program and all it links are built, though compiling needs none of it.
function(orvanta_program_needs target)
  foreach(need IN LISTS ARGN)
    get_target_property(type ${need} TYPE)
    if(CMAKE_GENERATOR MATCHES "Ninja" AND type STREQUAL "EXECUTABLE")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${need}>)
    else()
      add_dependencies(${target} ${need})
    endif()
  endforeach()
endfunction()

# orvanta_tests(<target> <folder under tests/> [SHARED <files...>] LIBS <targets...>)
# One test executable per source folder, every .cpp of tests/<folder> in it but the
# SHARED files, which an object library of their own compiles once for every program
# that uses them (the program names that library among its LIBS).
function(orvanta_tests target folder)
  cmake_parse_arguments(ARG "" "" "LIBS;SHARED" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  foreach(shared IN LISTS ARG_SHARED)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/tests/${folder}/${shared})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} orvanta_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ORVANTA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# orvanta_test_program_sources(<target> ONLY|EXCEPT <files under tests/...>)
# Narrows a test program to these of its sources (ONLY) or to all but these (EXCEPT),
# under its own name, so the tests that run it stay as they are. A file it does not have
# stops the configuration: a renamed test file must not drop out unseen.
function(orvanta_test_program_sources target mode)
  get_target_property(sources ${target} SOURCES)
  set(listed "")
  foreach(file IN LISTS ARGN)
    set(path ${PROJECT_SOURCE_DIR}/tests/${file})
    if(NOT path IN_LIST sources)
      message(FATAL_ERROR "${target} has no source tests/${file}")
    endif()
    list(APPEND listed ${path})
  endforeach()
  if(mode STREQUAL "EXCEPT")
    list(REMOVE_ITEM sources ${listed})
    set(listed ${sources})
  elseif(NOT mode STREQUAL "ONLY")
    message(FATAL_ERROR "orvanta_test_program_sources: ONLY or EXCEPT, not ${mode}")
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${listed})
endfunction()

# orvanta_unoptimised_test_code(<folders...>)
# The test programs' own code is built without optimisation (the code under test keeps
# its build type's): most of a test file's compile time goes to optimising the expanded
# assertions, which gains nothing when the test runs.
function(orvanta_unoptimised_test_code)
  foreach(dir IN LISTS ARGN)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
        target_compile_options(${t} PRIVATE -O0)
        orvanta_test_headers_precompiled(${t})
      endif()
    endforeach()
  endforeach()
endfunction()

# orvanta_test_headers_precompiled(<target>)
# A test program of several files parses gtest (and GTK, for window tests) once, not
# per file. The compiler cache takes precompiled headers only with these sloppinesses
# and the preprocessor's note of the header it used.
function(orvanta_test_headers_precompiled target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(libs ${target} LINK_LIBRARIES)
  list(LENGTH sources count)
  if(count LESS 4 OR NOT "GTest::gtest" IN_LIST libs)
    return()
  endif()
  set(headers <gtest/gtest.h> <string> <vector> <functional>)
  if("orvanta_window_test_support" IN_LIST libs)
    list(APPEND headers <gtk/gtk.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(ORVANTA_CCACHE)
    set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ORVANTA_CCACHE})
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>)
  endif()
endfunction()
