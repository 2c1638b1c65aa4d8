# Every outside library the targets link, found once so each target names them the same way.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
# The blocking record stream that tests read a sink monitor with.
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
pkg_check_modules(AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)
# Debian's pocketsphinx.pc names /usr/include/sphinxbase, which the multiarch layout lacks, so the
# imported target is assembled from the folders that exist.
pkg_check_modules(POCKETSPHINX REQUIRED pocketsphinx)
add_library(orvane_pocketsphinx INTERFACE)
foreach(dir ${POCKETSPHINX_INCLUDE_DIRS})
    if(EXISTS "${dir}")
        target_include_directories(orvane_pocketsphinx SYSTEM INTERFACE "${dir}")
    endif()
endforeach()
target_link_libraries(orvane_pocketsphinx INTERFACE ${POCKETSPHINX_LINK_LIBRARIES})
add_library(PkgConfig::POCKETSPHINX ALIAS orvane_pocketsphinx)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)

# sherpa-onnx comes unpacked from its npm package by scripts/setup (see scripts/versions).
set(ORVANE_THIRD_PARTY "${CMAKE_SOURCE_DIR}/third_party" CACHE PATH "Unpacked npm packages")
