# One static library per engine subsystem, built from every .cpp of its folder.
# A module lists what it uses, and uses only modules below it: the graph has no
# cycle, so each library and its tests link without the layers above.
function(kv_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_QT)
    target_link_libraries(${name} PUBLIC ${ARG_QT})
  else()
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui)
  endif()
  target_link_libraries(${name} PRIVATE kv_warnings)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# A GoogleTest executable from every .cpp of a tests/ folder plus the shared main
# (MAIN names another one, for example a main that makes a QApplication).
function(kv_add_test name)
  cmake_parse_arguments(ARG "" "MAIN" "LIBS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(REMOVE_ITEM _src ${ARG_MAIN})
  add_executable(test_${name} ${_src} ${ARG_MAIN})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock kv_warnings)
  target_compile_definitions(test_${name} PRIVATE
      KV_TEST_FONT_DIR="/usr/share/fonts/truetype/liberation2"
      KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
