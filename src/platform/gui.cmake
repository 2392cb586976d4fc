# The raster in Qt Gui's terms (no widgets), shared by the window and by the pictures of the command line.
find_package(Qt6 REQUIRED COMPONENTS Gui)

add_library(trovanka_platform_gui STATIC QtRaster.cpp)
target_link_libraries(trovanka_platform_gui PUBLIC trovanka_core Qt6::Gui PRIVATE trovanka_warnings)
