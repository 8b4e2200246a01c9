# One static library per folder. A library sees only the headers of its own
# folder and of the libraries it links: each gets an include root in the build
# tree holding a link to its folder alone, so an include of a folder it may not
# use is "No such file or directory".
set(QUILL_LAYER_ROOT "${CMAKE_BINARY_DIR}/layers")

function(quill_expose target folder)
  set(root "${QUILL_LAYER_ROOT}/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT IS_SYMLINK "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# quill_layer(NAME FOLDER [QT] [MOC] [DEPS lib...])
# The sources are the folder's *.cpp (QT: the folder's qt/*.cpp, the Qt side
# of a Qt-free folder). A QT library adds no include root of its own: its
# headers lie in the folder that the core library of the same folder exposes.
# MOC: a folder of Qt widgets without a core library.
function(quill_layer name folder)
  cmake_parse_arguments(layer "QT;MOC" "" "DEPS" ${ARGN})
  if(layer_QT)
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/qt/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.c")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${layer_DEPS})
  if(layer_QT OR layer_MOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(NOT layer_QT)
    quill_expose(${name} ${folder})
  endif()
endfunction()
