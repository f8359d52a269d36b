# Each library's include root holds links to its own public headers and nothing else, so a module
# sees only the headers of the libraries it links. An include that runs upward, or sideways into a
# module not linked, fails to compile instead of waiting for review.
#
#   stampwell_public_headers(<target> <folder or header under src/>...)
#
# A folder stands for the headers directly in it (not its subfolders, which are modules of their
# own). The links are rebuilt at configure time; adding a header reconfigures.
function(stampwell_public_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(item IN LISTS ARGN)
    if(item MATCHES "\\.h$")
      set(headers ${item})
    else()
      file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${STAMPWELL_SOURCE_ROOT} ${STAMPWELL_SOURCE_ROOT}/${item}/*.h)
    endif()
    foreach(header IN LISTS headers)
      get_filename_component(folder ${root}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${STAMPWELL_SOURCE_ROOT}/${header} ${root}/${header} SYMBOLIC)
    endforeach()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
