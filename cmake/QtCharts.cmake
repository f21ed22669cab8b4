# Qt Charts for the windows' charts. Debian 12's qt6-charts-dev finds its CMake package only
# with libqt6opengl6-dev beside it (kavri.sh installs both); where that one is missing, the
# Charts library and headers are taken directly, which is all the program needs of them.
find_package(Qt6 QUIET COMPONENTS Charts)
if(NOT TARGET Qt6::Charts)
  find_library(QT6_CHARTS_LIBRARY NAMES Qt6Charts REQUIRED)
  find_path(QT6_CHARTS_INCLUDE_DIR QtCharts/QChart PATH_SUFFIXES qt6 REQUIRED)
  add_library(Qt6::Charts UNKNOWN IMPORTED)
  set_target_properties(Qt6::Charts PROPERTIES
    IMPORTED_LOCATION ${QT6_CHARTS_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES "${QT6_CHARTS_INCLUDE_DIR};${QT6_CHARTS_INCLUDE_DIR}/QtCharts"
    INTERFACE_LINK_LIBRARIES Qt6::Widgets)
  message(STATUS "Qt Charts used without its CMake package: ${QT6_CHARTS_LIBRARY}")
endif()
