# The raster in Qt Gui's terms (no widgets), for the window to show it.
find_package(Qt6 REQUIRED COMPONENTS Gui)

add_library(trovanka_platform_gui STATIC QtRaster.cpp)
target_link_libraries(trovanka_platform_gui PUBLIC trovanka_core Qt6::Gui PRIVATE trovanka_warnings)
