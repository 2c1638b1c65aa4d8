# `cmake --install build [--prefix P]` (default /usr/local): the program, its pack-check helper,
# the sherpa-onnx runtime, the desktop entry and the icon. Installed programs find the runtime
# through RUNPATHs relative to themselves and the helper in ../libexec/orvane/, so nothing in the
# build tree is needed. Every rule is in the "orvane" component, which the install test installs
# alone so that its own manifest leaves build/install_manifest.txt alone.
set(resources "${CMAKE_SOURCE_DIR}/Orvane/resources")

set_target_properties(orvane PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/orvane")
set_target_properties(orvane-pack-check PROPERTIES INSTALL_RPATH "$ORIGIN/../../lib/orvane")
install(TARGETS orvane RUNTIME DESTINATION bin COMPONENT orvane)
install(TARGETS orvane-pack-check RUNTIME DESTINATION libexec/orvane COMPONENT orvane)
# libsherpa-onnx-c-api.so finds libonnxruntime.so beside itself ($ORIGIN).
install(FILES "${ORVANE_SHERPA_DIR}/libsherpa-onnx-c-api.so" "${ORVANE_SHERPA_DIR}/libonnxruntime.so"
    DESTINATION lib/orvane COMPONENT orvane)

# The audio codecs and HTTP modules, found through the program's RUNPATH like the runtime.
install(TARGETS orvane-audio-codecs orvane-http LIBRARY DESTINATION lib/orvane COMPONENT orvane)

install(FILES "${resources}/orvane.desktop" DESTINATION share/applications COMPONENT orvane)
install(FILES "${resources}/icons/orvane.svg"
    DESTINATION share/icons/hicolor/scalable/apps COMPONENT orvane)
foreach(size 48 64 128 256)
    install(FILES "${resources}/icons/${size}x${size}/orvane.png"
        DESTINATION "share/icons/hicolor/${size}x${size}/apps" COMPONENT orvane)
endforeach()
# A bundled model pack goes to share/orvane/models/pack-a, where the program looks for one.
