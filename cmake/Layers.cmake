# quilmar_pch_options(target): the warning options of a target that uses a
# precompiled header.
function(quilmar_pch_options target)
  # A flag that would silently turn the header off is reported.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)
  # GCC 12 loses libstdc++'s own "#pragma GCC diagnostic ignored" lines in a
  # precompiled header, so their known false findings in char_traits.h return;
  # silence the same three.
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# quilmar_layer(name DIRS dir... [EXCLUDE dir...] DEPS target...
#               [PCH header... | PCH_FROM layer])
# Builds one static library from every source below the given folders. A layer
# that has no sources yet becomes an interface library, so the chain of layers
# stays the same while the code base grows. PCH names the headers most of its
# sources include, parsed once into a precompiled header; PCH_FROM reuses that
# of a layer below (compiled with the same flags).
function(quilmar_layer name)
  cmake_parse_arguments(L "" "PCH_FROM" "DIRS;EXCLUDE;DEPS;PCH" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    if(L_PCH)
      target_precompile_headers(${name} PRIVATE ${L_PCH})
    elseif(L_PCH_FROM)
      target_precompile_headers(${name} REUSE_FROM ${L_PCH_FROM})
    endif()
    if(L_PCH OR L_PCH_FROM)
      quilmar_pch_options(${name})
    endif()
    # Eight sources to a unit: each unit parses and instantiates what its
    # sources share once. Those in QUILMAR_SEPARATE_SOURCES compile alone.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${QUILMAR_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()
