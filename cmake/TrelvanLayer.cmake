# trelvan_layer(<target> <dir> [deps...]): a static library of every *.cc in
# <dir>, linked to the layers below it.
function(trelvan_layer target dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cc)
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/app/main.cc)
  add_library(${target} STATIC ${sources})
  # A layer with no sources yet still links.
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()
