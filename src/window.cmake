# The window: the class TForm1 with the module state (trovanka_window), and the thin program around it.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

qt_add_library(trovanka_window STATIC HlavniOkno.cpp)
target_link_libraries(trovanka_window PUBLIC trovanka_platform_qt trovanka_core PRIVATE trovanka_warnings)

qt_add_executable(trovanka main.cpp)
target_link_libraries(trovanka PRIVATE trovanka_window trovanka_warnings)
install(TARGETS trovanka RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
