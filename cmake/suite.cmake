# The build convention shared by every folder, so that adding a file needs no
# build edit:
#   NAME.cpp          -> the folder's library
#   NAME_test.cpp     -> a GoogleTest executable per directory, run by CTest
#   NAME_testing.cpp  -> test helpers, linked into the folder's tests only
#   NAME_main.cpp     -> a program called NAME (the suite's programs are lower case)
#   NAME_fuzz.cpp     -> a libFuzzer target (SUITE_FUZZ builds only)
#   NAME_internal.h   -> a header of the folder's own: the folder's library,
#                        test helpers, tests, programs and fuzz targets
#                        include it; it is left out of the include root that
#                        other libraries see, so nothing outside the folder
#                        compiles with it
# A sub-folder with a CMakeLists.txt of its own is a library of its own (its
# own suite_folder call): its files are left out of this folder's library,
# and it is added after this folder's targets.
#
# Each program is such a sub-folder, its library named after its path
# (maintenance/jobedit -> maintenance_jobedit), so that the build keeps one
# program from another as it keeps the layers: what several programs of a
# layer share stays in the layer's folder, a library of its own that the
# programs name in DEPS. A program's library names in DEPS only shared
# libraries of its layer and below, never another program's; a test that
# really runs two programs names the other one's library in TEST_DEPS.
# TEST_PROGRAMS names the executables a folder's tests run: they are built
# before those tests.
#
# The layers are enforced by the include paths. No target includes from the
# source tree itself: each library has an include root of its own in the
# build tree, build/include/<library>/, that holds only its folder (as a
# link: build/include/frame/frame -> frame/; a sub-folder library left out),
# handed on as a PUBLIC include directory. So a file reaches "frame/..." only
# when its target links frame, directly or through its DEPS; an include from
# a lower layer into a higher one (say "frame/frame.h" in platform), or from
# a folder its DEPS do not name, does not compile: the header is not found.
# The layers, lowest first:
#   platform < frame < forms < maintenance < reports < lists < utilities
#     < suite < tools < testing, tests, bench
# A folder names in DEPS only folders below it. Tests (TEST_DEPS) may use any
# library: testing/base (testing_base) from every layer, testing/
# (suite_testing, whole-program runs) and the test kits where they need them.
# Include by the path from the repository root ("frame/frame.h"), never
# "../"; a header is checked wherever a file of its own layer includes it.

# out := TRUE when `path` lies inside one of the folders `dirs`.
function(suite_inside path dirs out)
  set(inside FALSE)
  foreach(d ${dirs})
    string(FIND "${path}" "${d}/" at)
    if(at EQUAL 0)
      set(inside TRUE)
    endif()
  endforeach()
  set(${out} ${inside} PARENT_SCOPE)
endfunction()

# out := the paths of `paths` that lie in none of the folders `dirs`.
function(suite_outside paths dirs out)
  set(kept)
  foreach(p ${paths})
    suite_inside(${p} "${dirs}" inside)
    if(NOT inside)
      list(APPEND kept ${p})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Links `dst` to `src`; where `src` holds one of the paths `skip` (a
# sub-folder library, an internal header), dst becomes a directory of links
# to src's other entries instead, so that a sub-folder is reached only
# through its own include root and an internal header not at all.
function(suite_stage_tree src dst skip)
  set(holds FALSE)
  foreach(d ${skip})
    suite_inside(${d} "${src}" inside)
    if(inside)
      set(holds TRUE)
    endif()
  endforeach()
  if(NOT holds)
    file(CREATE_LINK ${src} ${dst} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${dst})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${src}/*)
  foreach(e ${entries})
    list(FIND skip ${e} skipped)
    if(skipped EQUAL -1)
      get_filename_component(n ${e} NAME)
      suite_stage_tree(${e} ${dst}/${n} "${skip}")
    endif()
  endforeach()
endfunction()

# Gives `target` the include root of the current folder (see above): the
# folder, without its sub-folder libraries `skip`, under its own path.
function(suite_include_root target scope skip)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  suite_stage_tree(${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} "${skip}")
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The include root of the current folder's internal headers `internal`, for
# the folder's own targets only; empty when it has none.
function(suite_internal_root name internal out)
  set(root)
  if(internal)
    set(root ${CMAKE_BINARY_DIR}/include/${name}_internal)
    file(REMOVE_RECURSE ${root})
    foreach(h ${internal})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
      get_filename_component(parent ${root}/${rel} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${h} ${root}/${rel} SYMBOLIC)
    endforeach()
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(suite_folder name)
  cmake_parse_arguments(F "" "" "DEPS;TEST_DEPS;TEST_PROGRAMS" ${ARGN})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE sub_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(sub_folders)
  foreach(l ${sub_lists})
    get_filename_component(d ${l} DIRECTORY)
    list(APPEND sub_folders ${d})
  endforeach()
  suite_outside("${all}" "${sub_folders}" all)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_internal.h)
  suite_outside("${headers}" "${sub_folders}" internal)
  suite_internal_root(${name} "${internal}" internal_root)
  set(lib_src)
  set(tests)
  set(testing)
  set(mains)
  set(fuzzers)
  foreach(f ${all})
    if(f MATCHES "_test\\.cpp$")
      list(APPEND tests ${f})
    elseif(f MATCHES "_testing\\.cpp$")
      list(APPEND testing ${f})
    elseif(f MATCHES "_main\\.cpp$")
      list(APPEND mains ${f})
    elseif(f MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzzers ${f})
    else()
      list(APPEND lib_src ${f})
    endif()
  endforeach()

  if(lib_src)
    add_library(${name} STATIC ${lib_src})
    suite_include_root(${name} PUBLIC "${sub_folders};${internal}")
    target_include_directories(${name} PRIVATE ${internal_root})
    target_link_libraries(${name} PUBLIC ${F_DEPS})
  else()
    add_library(${name} INTERFACE)
    suite_include_root(${name} INTERFACE "${sub_folders};${internal}")
    target_link_libraries(${name} INTERFACE ${F_DEPS})
  endif()

  if(testing)
    add_library(${name}_testing STATIC ${testing})
    target_link_libraries(${name}_testing PUBLIC ${name} ${F_TEST_DEPS} GTest::gtest)
    target_include_directories(${name}_testing PRIVATE ${internal_root})
    set(testing_lib ${name}_testing)
  else()
    set(testing_lib)
  endif()

  foreach(m ${mains})
    get_filename_component(prog ${m} NAME_WE)
    string(REGEX REPLACE "_main$" "" prog ${prog})
    add_executable(${prog} ${m})
    target_link_libraries(${prog} PRIVATE ${name})
    target_include_directories(${prog} PRIVATE ${internal_root})
  endforeach()

  # One test executable per directory that holds tests.
  set(dirs)
  foreach(t ${tests})
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    string(REPLACE "/" "_" exe ${rel})
    set(exe ${exe}_tests)
    set(src)
    foreach(t ${tests})
      get_filename_component(td ${t} DIRECTORY)
      if(td STREQUAL d)
        list(APPEND src ${t})
      endif()
    endforeach()
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${name} ${testing_lib} ${F_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_include_directories(${exe} PRIVATE ${internal_root})
    if(F_TEST_PROGRAMS)
      add_dependencies(${exe} ${F_TEST_PROGRAMS})
    endif()
    gtest_discover_tests(${exe}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "SUITE_BIN=${CMAKE_BINARY_DIR}/bin"
                 ENVIRONMENT_MODIFICATION "SUITE_SOURCE=set:${CMAKE_SOURCE_DIR}"
      DISCOVERY_TIMEOUT 60)
  endforeach()

  if(SUITE_FUZZ)
    foreach(z ${fuzzers})
      get_filename_component(fz ${z} NAME_WE)
      add_executable(${fz} ${z})
      target_link_libraries(${fz} PRIVATE ${name})
      target_include_directories(${fz} PRIVATE ${internal_root})
      target_link_options(${fz} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${fz} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
      add_dependencies(suite_fuzzers ${fz})
    endforeach()
  endif()

  # The sub-folder libraries directly below this folder.
  foreach(d ${sub_folders})
    suite_inside(${d} "${sub_folders}" nested)
    if(NOT nested)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
