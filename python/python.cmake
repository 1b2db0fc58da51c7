# The Python module kolvane (python/): built with pybind11 when Python's development files and
# pybind11 are there, for Debian's own Python. In the build tree it lies in python/kolvane/
# beside the bundle (PYTHONPATH=build/python); installed, in Debian's Python path (the package
# python3-kolvane).
option(KOLVANE_PYTHON "Build the Python module kolvane (needs python3-dev and pybind11-dev)" ON)
if(NOT KOLVANE_PYTHON OR NOT KOLVANE_QT OR KOLVANE_SANITIZE OR KOLVANE_FUZZ)
  return()
endif()
# Debian's Python, not one that a user's PATH puts first: its packages are the ones installed.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
if(Python3_FOUND)
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET)
endif()
if(NOT Python3_FOUND OR NOT pybind11_FOUND)
  message(STATUS "Python module kolvane: not built (python3-dev and pybind11-dev are needed)")
  return()
endif()
message(STATUS "Python module kolvane: for Python ${Python3_VERSION}")

# A shared module takes the runtime in, so its code must be position-independent: the module
# gets a copy of the runtime and the Qt driver of its own, compiled as they are but for that, and
# the application keeps its faster code.
add_library(kolvane_python_runtime OBJECT ${KOLVANE_CORE_SOURCES} ${KOLVANE_QT_SOURCES})
set_target_properties(kolvane_python_runtime PROPERTIES POSITION_INDEPENDENT_CODE ON)
foreach(property AUTOMOC AUTORCC AUTOUIC)
  get_target_property(value kolvane_qt ${property})
  if(value)
    set_target_properties(kolvane_python_runtime PROPERTIES ${property} ${value})
  endif()
endforeach()
foreach(property COMPILE_DEFINITIONS INCLUDE_DIRECTORIES COMPILE_OPTIONS)
  set_property(TARGET kolvane_python_runtime APPEND PROPERTY ${property}
    $<TARGET_PROPERTY:kolvane_core,${property}> $<TARGET_PROPERTY:kolvane_qt,${property}>)
endforeach()
# What a program links beside the runtime: the same as for the programmers' library.
get_target_property(KOLVANE_LIBRARY_LINKS kolvane_library INTERFACE_LINK_LIBRARIES)
target_link_libraries(kolvane_python_runtime PUBLIC ${KOLVANE_LIBRARY_LINKS})

set(KOLVANE_PYTHON_DIR ${CMAKE_BINARY_DIR}/python/kolvane)
file(GLOB KOLVANE_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/kolvane/*.h)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/python-docs/docstrings.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/python-docs
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/python/docstrings.py ${CMAKE_BINARY_DIR}/python-docs/docstrings.h
          ${KOLVANE_PUBLIC_HEADERS}
  DEPENDS ${CMAKE_SOURCE_DIR}/python/docstrings.py ${KOLVANE_PUBLIC_HEADERS}
  COMMENT "Docstrings of the Python module from the public headers")
pybind11_add_module(kolvane_python MODULE python/module.cpp python/pixels.cpp ${CMAKE_BINARY_DIR}/python-docs/docstrings.h)
target_include_directories(kolvane_python PRIVATE ${CMAKE_BINARY_DIR}/python-docs)
target_include_directories(kolvane_python PRIVATE ${CMAKE_SOURCE_DIR}/include)
target_link_libraries(kolvane_python PRIVATE kolvane_python_runtime)
set_target_properties(kolvane_python PROPERTIES OUTPUT_NAME _kolvane LIBRARY_OUTPUT_DIRECTORY ${KOLVANE_PYTHON_DIR})
add_dependencies(kolvane_python kolvane_resources)
add_custom_command(TARGET kolvane_python POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/python/kolvane/__init__.py ${KOLVANE_PYTHON_DIR}/)

set(KOLVANE_PYTHON_INSTALL_DIR lib/python3/dist-packages/kolvane)
install(TARGETS kolvane_python LIBRARY DESTINATION ${KOLVANE_PYTHON_INSTALL_DIR} COMPONENT python)
install(FILES ${CMAKE_SOURCE_DIR}/python/kolvane/__init__.py DESTINATION ${KOLVANE_PYTHON_INSTALL_DIR}
  COMPONENT python)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides-python DESTINATION share/lintian/overrides
  RENAME python3-kolvane COMPONENT python)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB module \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KOLVANE_PYTHON_INSTALL_DIR}/_kolvane*.so\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \${module} COMMAND_ERROR_IS_FATAL ANY)
  endif()
" COMPONENT python)
set(KOLVANE_PYTHON_PACKAGE ON)

# python3-kolvane: the module for Debian's Python, with the application's resources.
list(APPEND CPACK_COMPONENTS_ALL python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kolvane)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
string(REGEX MATCH "^[0-9]+\\.[0-9]+" KOLVANE_PYTHON_MINOR "${Python3_VERSION}")
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)$" "\\2" KOLVANE_PYTHON_NEXT "${KOLVANE_PYTHON_MINOR}")
math(EXPR KOLVANE_PYTHON_NEXT "${KOLVANE_PYTHON_NEXT} + 1")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
  "kolvane (= ${PROJECT_VERSION}), python3 (>= ${KOLVANE_PYTHON_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${KOLVANE_PYTHON_NEXT})")
set(CPACK_COMPONENT_PYTHON_DESCRIPTION "Kolvane-Laufzeitbibliothek für Python-Programme
Das Modul kolvane für Python 3: jede Operation der Laufzeitbibliothek unter
ihrem eigenen Namen, mit str, bytes und int, den Datensätzen als Objekten
und einem Bild als Puffer, so dass eigene Python-Programme auf dem
Bildschirm von Kolvane laufen (import kolvane; kolvane.run(main)).")
add_dependencies(package_kolvane kolvane_python)

# The tests: pytest from Debian over tests/python/, each test a ctest test of its own, and the
# tests' hands, a module of Qt alone that sends real key and mouse events to the views.
if(KOLVANE_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pytest" RESULT_VARIABLE KOLVANE_NO_PYTEST OUTPUT_QUIET ERROR_QUIET)
  if(KOLVANE_NO_PYTEST)
    message(STATUS "Python module kolvane: its tests need python3-pytest")
    return()
  endif()
  pybind11_add_module(kolvane_python_qtdriver MODULE tests/python/qtdriver.cpp)
  target_link_libraries(kolvane_python_qtdriver PRIVATE Qt6::Widgets Qt6::Test)
  set_target_properties(kolvane_python_qtdriver PROPERTIES OUTPUT_NAME _kolvane_qtdriver
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/python-tests)
  file(STRINGS ${CMAKE_SOURCE_DIR}/tests/python/test_kolvane.py KOLVANE_PYTHON_TESTS REGEX "^def test_")
  foreach(test IN LISTS KOLVANE_PYTHON_TESTS)
    string(REGEX REPLACE "^def (test_[A-Za-z0-9_]+).*" "\\1" test "${test}")
    add_test(NAME Python.${test}
      COMMAND ${Python3_EXECUTABLE} -m pytest -q -p no:cacheprovider
              ${CMAKE_SOURCE_DIR}/tests/python/test_kolvane.py::${test})
    set_tests_properties(Python.${test} PROPERTIES LABELS python TIMEOUT 300
      ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python:${CMAKE_BINARY_DIR}/python-tests;QT_QPA_PLATFORM=offscreen")
  endforeach()
endif()
