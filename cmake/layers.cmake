# The walls between modules, written down for the layering check (check_layers.py): for every
# target of the build, its folder, its sources and the targets it links, aliases resolved.
# The check then holds each source to what its target links.

function(tarvolen_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tarvolen_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

tarvolen_targets_below(${CMAKE_SOURCE_DIR} layer_targets)
set(layer_lines "")
foreach(target IN LISTS layer_targets)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
    continue()
  endif()
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  set(linked "")
  foreach(library IN LISTS libraries)
    if(TARGET ${library})
      get_target_property(real ${library} ALIASED_TARGET)
      if(real)
        set(library ${real})
      endif()
      list(APPEND linked ${library})
    endif()
  endforeach()
  set(files "")
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${folder}/${source})
    endif()
    cmake_path(NORMAL_PATH source)
    list(APPEND files ${source})
  endforeach()
  get_target_property(module ${target} TARVOLEN_MODULE)
  string(APPEND layer_lines "target ${target}\nmodule ${module}\nfolder ${folder}\n"
                            "links ${linked}\nsources ${files}\n")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${layer_lines}")

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layering
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/check_layers.py
                 ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/layers.txt)
add_test(NAME layering_refuses_a_wall_crossing
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/tests/check_layers_test.py
                 ${CMAKE_SOURCE_DIR}/cmake/check_layers.py)

# Modules and the folders inside them include only what they stand above (cmake/floors.txt).
add_test(NAME include_floors
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/include_floors.py ${CMAKE_SOURCE_DIR})
add_test(NAME include_floors_refuses_an_include_back_up
         COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/tests/include_floors_test.py
                 ${CMAKE_SOURCE_DIR}/cmake/include_floors.py ${CMAKE_SOURCE_DIR})
