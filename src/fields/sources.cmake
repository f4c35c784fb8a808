# SPDX-License-Identifier: GPL-3.0-or-later
# exiv2 and TagLib stay inside the picture and audio field readers.
target_sources(quorbel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fieldcatalog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/abifdirectory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracefields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/traceidentity.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picturefields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/exifsegment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audiofields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filefields.cpp
)
target_link_libraries(quorbel_core PUBLIC PkgConfig::EXIV2 PkgConfig::TAGLIB)
