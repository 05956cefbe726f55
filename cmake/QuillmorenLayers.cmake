# Layered libraries: one static library per folder (a "layer"), each seeing
# the layers below it and none above. Used by platform/ and Quillmoren/.
#
# qm_add_layers(INCLUDE_PREFIX <folder name in includes>
#               INCLUDE_ROOT <build folder for the include roots>
#               LAYERS <layer>... [BELOW <library>...] [LINK <library>...]
#               [EXCLUDE <file>...] [TARGETS_VAR <variable>])
#
# Each layer is a folder below ${CMAKE_CURRENT_SOURCE_DIR}, written as its
# path there ("ui" or "ui/Photos"); the layers are listed bottom up. A layer
# is built into the library qm_<path with "/" as "_"> from every .cpp below
# its folder but those of the layers inside it. It gets an include root of
# its own in the build tree, holding <INCLUDE_PREFIX>/<path> as a link to its
# folder, and passes it on to the layers above (PUBLIC, along the link chain):
# so a layer sees "<prefix>/<path>/..." of itself and of every layer below,
# and nothing of a layer above, whose include fails to compile. Where a layer
# holds layers of its own (ui holds ui/Photos), its root holds a link per
# entry of its folder instead, those layers left out.
#
# The tests layer_<lower>_cannot_include_<upper> prove the wall between each
# pair of neighbours: a probe file of the lower library including a header of
# the upper one must fail for want of that file. The probes build only when
# their tests run them, one at a time (they share the build tree).
#
# The bottom layer links the BELOW libraries; every layer links LINK. The
# EXCLUDE files (paths as the layers are written) are built by no layer.
# TARGETS_VAR receives the libraries in layer order.
function(qm_add_layers)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "INCLUDE_PREFIX;INCLUDE_ROOT;TARGETS_VAR" "LAYERS;BELOW;LINK;EXCLUDE")
  set(below ${arg_BELOW})
  set(targets "")
  foreach(name ${arg_LAYERS})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    if(NOT IS_DIRECTORY ${dir})
      message(FATAL_ERROR "${arg_INCLUDE_PREFIX}/${name}/: no such folder, yet it is listed as a layer")
    endif()
    string(REPLACE "/" "_" flat ${name})
    set(target qm_${flat})
    set(root ${arg_INCLUDE_ROOT}/${flat})
    set(face ${root}/${arg_INCLUDE_PREFIX}/${name})

    # The layers inside this one, whose files it must not see or build.
    set(inner "")
    foreach(other ${arg_LAYERS})
      if(other MATCHES "^${name}/")
        list(APPEND inner ${other})
      endif()
    endforeach()

    # Made afresh at each configure (removing a link or a folder of links
    # never touches what they point to).
    if(IS_SYMLINK ${face})
      file(REMOVE ${face})
    elseif(EXISTS ${face})
      file(REMOVE_RECURSE ${face})
    endif()
    if(inner)
      file(MAKE_DIRECTORY ${face})
      file(GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
      foreach(entry ${entries})
        if(NOT "${name}/${entry}" IN_LIST inner)
          file(CREATE_LINK ${dir}/${entry} ${face}/${entry} SYMBOLIC)
        endif()
      endforeach()
    else()
      get_filename_component(face_parent ${face} DIRECTORY)
      file(MAKE_DIRECTORY ${face_parent})
      file(CREATE_LINK ${dir} ${face} SYMBOLIC)
    endif()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(other ${inner})
      list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${other}/")
    endforeach()
    foreach(file ${arg_EXCLUDE})
      list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    if(sources)
      add_library(${target} STATIC ${sources})
      set(scope PUBLIC)
    else()
      add_library(${target} INTERFACE)
      set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} ${root})
    target_link_libraries(${target} ${scope} ${below} ${arg_LINK})

    set(below ${target})
    list(APPEND targets ${target})
  endforeach()

  list(LENGTH arg_LAYERS count)
  math(EXPR last_pair "${count} - 2")
  foreach(i RANGE ${last_pair})
    math(EXPR j "${i} + 1")
    list(GET arg_LAYERS ${i} lower)
    list(GET arg_LAYERS ${j} upper)
    list(GET targets ${i} lower_target)
    file(GLOB upper_headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${upper} ${CMAKE_CURRENT_SOURCE_DIR}/${upper}/*.h)
    if(NOT upper_headers)
      continue()
    endif()
    list(GET upper_headers 0 header)
    string(REPLACE "/" "_" lower_flat ${lower})
    string(REPLACE "/" "_" upper_flat ${upper})
    set(probe_name ${lower_flat}_includes_${upper_flat})
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/layer-probes/${probe_name}.cpp)
    file(CONFIGURE OUTPUT ${probe} CONTENT "#include \"${arg_INCLUDE_PREFIX}/${upper}/${header}\"\n")
    add_library(qm_layer_probe_${probe_name} OBJECT EXCLUDE_FROM_ALL ${probe})
    target_link_libraries(qm_layer_probe_${probe_name} PRIVATE ${lower_target})
    add_test(NAME layer_${lower_flat}_cannot_include_${upper_flat}
      COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target qm_layer_probe_${probe_name})
    set_tests_properties(layer_${lower_flat}_cannot_include_${upper_flat} PROPERTIES
      PASS_REGULAR_EXPRESSION "${arg_INCLUDE_PREFIX}/${upper}/${header}: No such file or directory"
      RESOURCE_LOCK qm_build_tree)
  endforeach()

  if(arg_TARGETS_VAR)
    set(${arg_TARGETS_VAR} ${targets} PARENT_SCOPE)
  endif()
endfunction()
