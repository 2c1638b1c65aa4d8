// Replies of the translation service in both wire formats, as a success and as a failure
// status. What they yield is shown in the status line or as a subtitle, so it must be UTF-8.

#include <cstdint>
#include <cstdlib>

#include "core/translation/TranslationWire.h"
#include "platform/text/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using orvane::TranslationConfig;
    orvane::http::HttpResponse response;
    response.body.assign(reinterpret_cast<const char*>(data), size);
    for (long status : {200L, 404L}) {
        response.statusCode = status;
        for (auto format : {TranslationConfig::WireFormat::openAICompatible,
                            TranslationConfig::WireFormat::anthropicMessages}) {
            auto reply = orvane::readTranslationReply(response, format);
            const std::string& shown = reply ? reply.value() : reply.error().description;
            if (!orvane::isValidUtf8(shown)) {
                std::abort();
            }
        }
    }
    return 0;
}
