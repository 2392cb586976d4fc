# What a desktop needs besides the programs: the menu entry and the icon it names. The programs' own install
# rules stand beside their targets (src/cli, src/window.cmake).
if(TROVANKA_GUI)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/trovanka.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/trovanka.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
endif()
