#pragma once
// Synchronous, bounded look-ups on a connected PulseContext. Used only inside platform/pulse;
// called from the owner's queue, never from the loop thread.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/pulse/PulseContext.h"

namespace orvane::pulse {

struct ServerDefaults {
    std::string sinkName;    // empty when the server has no default sink
    std::string sourceName;  // empty when it has no default source
};

struct SinkInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::string monitorSourceName;
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
};

struct SourceInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    std::string name;
    std::uint32_t rate = 0;
    std::uint8_t channels = 0;
    std::optional<std::uint32_t> monitorOfSink;
};

struct SinkInputInfo {
    std::uint32_t index = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    std::uint32_t client = PA_INVALID_INDEX;  // none for streams a server module plays
    std::optional<pid_t> processID;
    bool corked = false;
};

Result<ServerDefaults> serverDefaults(PulseContext& context);
// An empty result (no error) when no sink has that name.
Result<std::optional<SinkInfo>> sinkNamed(PulseContext& context, const std::string& name);
Result<std::optional<SourceInfo>> sourceNamed(PulseContext& context, const std::string& name);
Result<std::vector<SinkInfo>> allSinks(PulseContext& context);
Result<std::vector<SinkInputInfo>> allSinkInputs(PulseContext& context);

// Conversions from libpulse's records; usable on the loop thread.
SinkInfo toSinkInfo(const pa_sink_info& info);
SinkInputInfo toSinkInputInfo(const pa_sink_input_info& info);

}  // namespace orvane::pulse
