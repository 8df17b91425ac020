# Precompiled headers shared by the targets: every unit otherwise parses 100 000 lines and more
# of Qt and standard headers. Two sets are kept apart so that a library below the windows still
# fails to build when it reaches for a widget header: "core" (QtCore, QtGui's value types and the
# standard library) for targets that do not link QtWidgets, "widgets" (core plus QtWidgets) for
# those that do. Each set is built once, by a small target of its own that the others reuse it
# from; Qt has every unit compiled position-independent, so one build serves programs and
# libraries alike.

set(_lm11_pch_core
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex>
    <optional> <set> <string> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
    <QString> <QStringList> <QVariant>)
set(_lm11_pch_widgets ${_lm11_pch_core} <QtWidgets>)

set(_lm11_pch_stub ${CMAKE_BINARY_DIR}/lm11_pch_stub.cpp)
file(WRITE ${_lm11_pch_stub} "// Only here to build the shared precompiled headers.\n")
add_library(lm11_pch_core STATIC ${_lm11_pch_stub})
target_link_libraries(lm11_pch_core PRIVATE Qt6::Core)
target_precompile_headers(lm11_pch_core PRIVATE ${_lm11_pch_core})
add_library(lm11_pch_widgets STATIC ${_lm11_pch_stub})
target_link_libraries(lm11_pch_widgets PRIVATE Qt6::Widgets)
target_precompile_headers(lm11_pch_widgets PRIVATE ${_lm11_pch_widgets})

# In OUT the set TARGET can take: "widgets" when it links QtWidgets, directly or through another
# target, "core" when it links QtCore only, nothing when it uses no Qt.
function(_lm11_header_set target out)
  set(_found "")
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    if(_t STREQUAL "Qt6::Widgets")
      set(${out} widgets PARENT_SCOPE)
      return()
    elseif(_t STREQUAL "Qt6::Core")
      set(_found core)
    endif()
    get_target_property(_type ${_t} TYPE)
    set(_deps "")
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(_direct ${_t} LINK_LIBRARIES)
      if(_direct)
        list(APPEND _deps ${_direct})
      endif()
    endif()
    get_target_property(_interface ${_t} INTERFACE_LINK_LIBRARIES)
    if(_interface)
      list(APPEND _deps ${_interface})
    endif()
    foreach(_d ${_deps})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _d "${_d}")
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" _d "${_d}")
      if(TARGET ${_d})
        list(APPEND _todo ${_d})
      endif()
    endforeach()
  endwhile()
  set(${out} "${_found}" PARENT_SCOPE)
endfunction()

# Every target of DIR and its subfolders, into OUT.
function(_lm11_targets_under dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _lm11_targets_under(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Hands the shared headers to every C++ target under DIRS that is compiled like the hosts; the
# modules and the simulator (hidden visibility) and the hosts themselves are left out.
function(lm11_precompile_headers)
  foreach(_dir ${ARGN})
    _lm11_targets_under(${_dir} _targets)
    foreach(_t ${_targets})
      get_target_property(_type ${_t} TYPE)
      if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$" OR _t MATCHES "^lm11_pch_")
        continue()
      endif()
      get_target_property(_visibility ${_t} CXX_VISIBILITY_PRESET)
      if(_visibility)
        continue()
      endif()
      _lm11_header_set(${_t} _set)
      if(NOT _set)
        continue()
      endif()
      target_precompile_headers(${_t} REUSE_FROM lm11_pch_${_set})
    endforeach()
  endforeach()
endfunction()
