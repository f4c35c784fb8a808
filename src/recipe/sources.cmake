# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(quorbel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/recipe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/unicodetext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pinyinwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chinesevariant.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textedits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rowfields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recipechain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/backgroundnaming.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recipefile.cpp
)
# ICU for case and pinyin, OpenCC for the Chinese variants; toml++ is read
# header-only, inside the recipe file's reader and writer alone.
target_link_libraries(quorbel_core PUBLIC PkgConfig::ICU PkgConfig::OPENCC)
target_sources(quorbel_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/recipedialog.cpp
)
