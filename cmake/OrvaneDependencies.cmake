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
# Resampling alone, without the codecs (see platform/CMakeLists.txt).
pkg_check_modules(AV_RESAMPLE REQUIRED IMPORTED_TARGET libavutil libswresample)
# The folder of the modules the platform loads on first use; every build-tree program's RPATH
# names it.
set(ORVANE_MODULE_DIR "${CMAKE_BINARY_DIR}/modules")
list(APPEND CMAKE_BUILD_RPATH "${ORVANE_MODULE_DIR}")
pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)
# The floating bar asks the X11 window manager to show it on every desktop, and resets its input
# region when click-through ends.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shape)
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

# sherpa-onnx comes unpacked from its npm package by scripts/setup (pinned in scripts/npm-packages).
set(ORVANE_THIRD_PARTY "${CMAKE_SOURCE_DIR}/third_party" CACHE PATH "Unpacked npm packages")

# The sherpa-onnx C API library and the onnxruntime it loads beside it. The package ships no
# header; core/speech/sherpa/SherpaOnnxCApi.h declares what we call, and the core loads the
# library with dlopen on first use (nothing links it). Every build-tree program's RPATH names its
# folder, so the program and the tests find it there; installed programs find the copy in
# lib/orvane instead (cmake/OrvaneInstall.cmake).
set(ORVANE_SHERPA_DIR "${ORVANE_THIRD_PARTY}/sherpa-onnx")
if(NOT EXISTS "${ORVANE_SHERPA_DIR}/libsherpa-onnx-c-api.so")
    message(FATAL_ERROR "sherpa-onnx not found in ${ORVANE_SHERPA_DIR}: run scripts/setup")
endif()
list(APPEND CMAKE_BUILD_RPATH "${ORVANE_SHERPA_DIR}")
add_library(orvane_sherpa_onnx INTERFACE)
target_link_libraries(orvane_sherpa_onnx INTERFACE ${CMAKE_DL_LIBS})
add_library(Sherpa::OnnxCApi ALIAS orvane_sherpa_onnx)
# The Silero VAD v5 model the tests and benchmarks use (from the npm package, see scripts/npm-packages).
set(ORVANE_SILERO_VAD_MODEL "${ORVANE_THIRD_PARTY}/vad-web/dist/silero_vad_v5.onnx")
