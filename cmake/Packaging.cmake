# Installation into the usual places of a Unix system.
include(GNUInstallDirs)

install(TARGETS korvanex RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
