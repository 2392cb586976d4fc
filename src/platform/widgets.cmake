# The window-system pieces on Qt Widgets: the application object, the form, the controls, the file
# dialogs and the message boxes that the window is built from.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

qt_add_library(trovanka_platform_qt STATIC
  TApplication.cpp
  RuntimeFolder.cpp
  MessageBoxes.cpp
  Glyphs.cpp
  TForm.cpp
  TPanel.cpp
  TButton.cpp
  TStaticText.cpp
  TImage.cpp
  TShape.cpp
  TFileDialog.cpp)
set_target_properties(trovanka_platform_qt PROPERTIES AUTOMOC ON)
# The icon and the glyph are XPM files, included as C arrays.
target_include_directories(trovanka_platform_qt PRIVATE ${PROJECT_SOURCE_DIR}/data)
target_link_libraries(trovanka_platform_qt PUBLIC trovanka_platform_gui Qt6::Widgets PRIVATE trovanka_warnings)
