/*
 * Asks the server for its defaults, devices and playback streams and returns them as plain
 * records. Each query hands PulseContext::request a function that starts one libpulse operation,
 * whose callback fills the Pending on the loop thread and then finishes or fails it. The records
 * copy their strings, because libpulse's own structures last only for the callback. Lists go
 * through collect, look-ups by name through collectOne.
 */
#include "platform/pulse/PulseQueries.h"

#include <charconv>
#include <cstring>

namespace orvane::pulse {
namespace {

using Context = PulseContext;

// Accepts only a positive decimal number that fills the whole text. "1234" gives 1234; "12ab"
// stops at the "a" and gives nothing, as do "", "0", "-5" and a number too large for pid_t.
std::optional<pid_t> parsePid(const char* text) {
    if (!text) {
        return std::nullopt;
    }
    pid_t pid = 0;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, pid);
    if (ec != std::errc() || ptr != end || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// Collects the records of a list operation until its end-of-list call.
template <typename Info, typename Record, Record (*convert)(const Info&)>
void collect(pa_context* context, const Info* info, int eol, void* data) {
    // libpulse calls this once per record with eol at 0, then once more with a positive eol and no
    // record. An empty list therefore finishes with an empty vector. The converter is a template
    // argument so that each instance is a plain function that fits a C callback.
    auto* pending = static_cast<Context::Pending<std::vector<Record>>*>(data);
    if (eol < 0) {
        // Records gathered before the failure are dropped, since request() returns the error
        // instead of the value.
        pending->fail(pulseError(pa_context_errno(context), "Could not list the sound devices"));
        return;
    }
    if (eol > 0) {
        pending->finish();
        return;
    }
    pending->value.push_back(convert(*info));
}

SourceInfo toSourceInfo(const pa_source_info& info) {
    SourceInfo out;
    out.index = info.index;
    out.name = info.name ? info.name : "";
    out.rate = info.sample_spec.rate;
    out.channels = info.sample_spec.channels;
    // Only a monitor source names a sink here; for a real input such as a microphone the field
    // stays empty.
    if (info.monitor_of_sink != PA_INVALID_INDEX) {
        out.monitorOfSink = info.monitor_of_sink;
    }
    return out;
}

// A by-name look-up: "no such entity" is an empty answer, not a failure.
template <typename Info, typename Record, Record (*convert)(const Info&)>
void collectOne(pa_context* context, const Info* info, int eol, void* data) {
    auto* pending = static_cast<Context::Pending<std::optional<Record>>*>(data);
    if (eol < 0) {
        // For an unknown name libpulse reports a negative eol with PA_ERR_NOENTITY. Finishing with
        // the value untouched gives a successful result that holds nothing, which callers can tell
        // from a real error.
        const int code = pa_context_errno(context);
        if (code == PA_ERR_NOENTITY) {
            pending->finish();
        } else {
            pending->fail(pulseError(code, "Could not read the sound device"));
        }
        return;
    }
    if (eol > 0) {
        pending->finish();
        return;
    }
    // Does not finish yet: the end-of-list call that follows does, and only then may the waiter
    // read the value.
    pending->value = convert(*info);
}

}  // namespace

SinkInfo toSinkInfo(const pa_sink_info& info) {
    SinkInfo out;
    out.index = info.index;
    out.name = info.name ? info.name : "";
    // A null name becomes an empty string, because building a std::string from null is undefined.
    out.monitorSourceName = info.monitor_source_name ? info.monitor_source_name : "";
    out.rate = info.sample_spec.rate;
    out.channels = info.sample_spec.channels;
    return out;
}

SinkInputInfo toSinkInputInfo(const pa_sink_input_info& info) {
    SinkInputInfo out;
    out.index = info.index;
    out.sink = info.sink;
    out.client = info.client;
    out.corked = info.corked != 0;
    // The property is text set by the client and may be absent; the look-up then gives null, which
    // parsePid turns into no process ID.
    out.processID = parsePid(pa_proplist_gets(info.proplist, PA_PROP_APPLICATION_PROCESS_ID));
    return out;
}

Result<ServerDefaults> serverDefaults(PulseContext& context) {
    return context.request<ServerDefaults>(
        "Could not read the sound server's defaults",
        [](pa_context* c, Context::Pending<ServerDefaults>* p) {
            // Server information comes in a single call without an end-of-list marker, so this
            // callback finishes the request itself. The lambda captures nothing, as a C callback
            // requires, and gets its Pending through the data pointer.
            return pa_context_get_server_info(
                c,
                [](pa_context*, const pa_server_info* info, void* data) {
                    auto* pending = static_cast<Context::Pending<ServerDefaults>*>(data);
                    if (info) {
                        pending->value.sinkName =
                            info->default_sink_name ? info->default_sink_name : "";
                        pending->value.sourceName =
                            info->default_source_name ? info->default_source_name : "";
                    }
                    pending->finish();
                },
                p);
        });
}

Result<std::optional<SinkInfo>> sinkNamed(PulseContext& context, const std::string& name) {
    using P = Context::Pending<std::optional<SinkInfo>>;
    // Capturing the name by reference is enough: request() runs this function before it starts
    // waiting, and libpulse copies the name into its message.
    return context.request<std::optional<SinkInfo>>(
        "Could not read the output device", [&name](pa_context* c, P* p) {
            return pa_context_get_sink_info_by_name(
                c, name.c_str(), &collectOne<pa_sink_info, SinkInfo, &toSinkInfo>, p);
        });
}

Result<std::optional<SourceInfo>> sourceNamed(PulseContext& context, const std::string& name) {
    using P = Context::Pending<std::optional<SourceInfo>>;
    // Monitor sources are found by name too; monitorOfSink tells them from real inputs.
    return context.request<std::optional<SourceInfo>>(
        "Could not read the input device", [&name](pa_context* c, P* p) {
            return pa_context_get_source_info_by_name(
                c, name.c_str(), &collectOne<pa_source_info, SourceInfo, &toSourceInfo>, p);
        });
}

Result<std::vector<SinkInfo>> allSinks(PulseContext& context) {
    using P = Context::Pending<std::vector<SinkInfo>>;
    return context.request<std::vector<SinkInfo>>(
        "Could not list the output devices", [](pa_context* c, P* p) {
            return pa_context_get_sink_info_list(c, &collect<pa_sink_info, SinkInfo, &toSinkInfo>,
                                                 p);
        });
}

Result<std::vector<SinkInputInfo>> allSinkInputs(PulseContext& context) {
    using P = Context::Pending<std::vector<SinkInputInfo>>;
    // Corked (paused) streams are listed as well, marked by their corked field.
    return context.request<std::vector<SinkInputInfo>>(
        "Could not list the playback streams", [](pa_context* c, P* p) {
            return pa_context_get_sink_input_info_list(
                c, &collect<pa_sink_input_info, SinkInputInfo, &toSinkInputInfo>, p);
        });
}

}  // namespace orvane::pulse
