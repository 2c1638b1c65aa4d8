#include "benchmark/BenchmarkRecords.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace orvane::benchmark {
namespace {

using nlohmann::json;

constexpr const char* kDomain = "OrvaneBenchmark";

// Thrown only inside this file, turned into an Error at the public boundary.
struct DecodeError {
    std::string message;
};

const json& required(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) {
        throw DecodeError{std::string("missing key \"") + key + "\""};
    }
    return *found;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw DecodeError{std::string("\"") + key + "\" is not " + expected};
}

std::string readString(const json& object, const char* key) {
    const json& value = required(object, key);
    if (!value.is_string()) {
        wrongType(key, "a string");
    }
    return value.get<std::string>();
}

// Only JSON integers count (nlohmann would otherwise truncate 1.5 or accept true).
std::int64_t readInt(const json& object, const char* key) {
    const json& value = required(object, key);
    if (value.is_number_unsigned()) {
        auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            wrongType(key, "a 64-bit integer");
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    if (!value.is_number_integer()) {
        wrongType(key, "an integer");
    }
    return value.get<std::int64_t>();
}

double readNumber(const json& object, const char* key) {
    const json& value = required(object, key);
    if (!value.is_number()) {
        wrongType(key, "a number");
    }
    return value.get<double>();
}

bool readBool(const json& object, const char* key) {
    const json& value = required(object, key);
    if (!value.is_boolean()) {
        wrongType(key, "a Boolean");
    }
    return value.get<bool>();
}

// An absent key or null gives no value.
const json* optionalValue(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

template <typename Element, typename Decode>
std::vector<Element> readArray(const json& object, const char* key, Decode decode) {
    const json& value = required(object, key);
    if (!value.is_array()) {
        wrongType(key, "an array");
    }
    std::vector<Element> elements;
    for (const json& element : value) {
        if (!element.is_object()) {
            wrongType(key, "an array of objects");
        }
        elements.push_back(decode(element));
    }
    return elements;
}

const json& requireObject(const json& value, const char* what) {
    if (!value.is_object()) {
        throw DecodeError{std::string(what) + " is not a JSON object"};
    }
    return value;
}

template <typename T, typename Decode>
Result<T> decodeDocument(const std::string& text, const char* what, Decode decode) {
    try {
        json document = json::parse(text);
        return decode(requireObject(document, what));
    } catch (const json::exception& error) {
        return Error{kDomain, 1, error.what()};
    } catch (const DecodeError& error) {
        return Error{kDomain, 1, error.message};
    }
}

CorpusClip decodeClip(const json& object) {
    CorpusClip clip;
    clip.id = readString(object, "id");
    clip.locale = readString(object, "locale");
    clip.metric = readString(object, "metric");
    clip.voice = readString(object, "voice");
    clip.rateWpm = readInt(object, "rateWpm");
    if (const json* noise = optionalValue(object, "addNoiseSnrDb")) {
        if (!noise->is_number()) {
            wrongType("addNoiseSnrDb", "a number");
        }
        clip.addNoiseSnrDb = noise->get<double>();
    }
    clip.reference = readString(object, "reference");
    return clip;
}

// Writing: figures that JSON cannot carry make the whole report fail.
struct EncodeError {
    std::string key;
};

json number(const char* key, double value) {
    if (!std::isfinite(value)) {
        throw EncodeError{key};
    }
    return value;
}

json encodeSample(const ClipRunSample& sample) {
    json object = {
        {"runIndex", sample.runIndex},
        {"wallMs", number("wallMs", sample.wallMs)},
        {"ttfsMs", number("ttfsMs", sample.ttfsMs)},
        {"rtf", number("rtf", sample.rtf)},
        {"errorRate", number("errorRate", sample.errorRate)},
        {"hypothesisChars", sample.hypothesisChars},
        {"onDevice", sample.onDevice},
    };
    if (sample.error) {
        object["error"] = *sample.error;
    }
    return object;
}

json encodeSummary(const ClipSummary& clip) {
    json samples = json::array();
    for (const auto& sample : clip.samples) {
        samples.push_back(encodeSample(sample));
    }
    return {
        {"id", clip.id},
        {"locale", clip.locale},
        {"metric", clip.metric},
        {"audioDurationSec", number("audioDurationSec", clip.audioDurationSec)},
        {"runs", clip.runs},
        {"errorCount", clip.errorCount},
        {"onDevice", clip.onDevice},
        {"medianErrorRate", number("medianErrorRate", clip.medianErrorRate)},
        {"minErrorRate", number("minErrorRate", clip.minErrorRate)},
        {"maxErrorRate", number("maxErrorRate", clip.maxErrorRate)},
        {"medianWallMs", number("medianWallMs", clip.medianWallMs)},
        {"p95WallMs", number("p95WallMs", clip.p95WallMs)},
        {"minWallMs", number("minWallMs", clip.minWallMs)},
        {"maxWallMs", number("maxWallMs", clip.maxWallMs)},
        {"medianTtfsMs", number("medianTtfsMs", clip.medianTtfsMs)},
        {"medianRtf", number("medianRtf", clip.medianRtf)},
        {"sampleHypothesis", clip.sampleHypothesis},
        {"samples", samples},
    };
}

json encodeSummaries(const std::vector<ClipSummary>& clips) {
    json array = json::array();
    for (const auto& clip : clips) {
        array.push_back(encodeSummary(clip));
    }
    return array;
}

ClipRunSample decodeSample(const json& object) {
    ClipRunSample sample;
    sample.runIndex = readInt(object, "runIndex");
    sample.wallMs = readNumber(object, "wallMs");
    sample.ttfsMs = readNumber(object, "ttfsMs");
    sample.rtf = readNumber(object, "rtf");
    sample.errorRate = readNumber(object, "errorRate");
    sample.hypothesisChars = readInt(object, "hypothesisChars");
    sample.onDevice = readBool(object, "onDevice");
    if (const json* error = optionalValue(object, "error")) {
        if (!error->is_string()) {
            wrongType("error", "a string");
        }
        sample.error = error->get<std::string>();
    }
    return sample;
}

ClipSummary decodeSummary(const json& object) {
    ClipSummary clip;
    clip.id = readString(object, "id");
    clip.locale = readString(object, "locale");
    clip.metric = readString(object, "metric");
    clip.audioDurationSec = readNumber(object, "audioDurationSec");
    clip.runs = readInt(object, "runs");
    clip.errorCount = readInt(object, "errorCount");
    clip.onDevice = readBool(object, "onDevice");
    clip.medianErrorRate = readNumber(object, "medianErrorRate");
    clip.minErrorRate = readNumber(object, "minErrorRate");
    clip.maxErrorRate = readNumber(object, "maxErrorRate");
    clip.medianWallMs = readNumber(object, "medianWallMs");
    clip.p95WallMs = readNumber(object, "p95WallMs");
    clip.minWallMs = readNumber(object, "minWallMs");
    clip.maxWallMs = readNumber(object, "maxWallMs");
    clip.medianTtfsMs = readNumber(object, "medianTtfsMs");
    clip.medianRtf = readNumber(object, "medianRtf");
    clip.sampleHypothesis = readString(object, "sampleHypothesis");
    clip.samples = readArray<ClipRunSample>(object, "samples", decodeSample);
    return clip;
}

}  // namespace

Result<CorpusFile> CorpusFile::parse(const std::string& text) {
    return decodeDocument<CorpusFile>(text, "the corpus", [](const json& object) {
        CorpusFile corpus;
        corpus.schemaVersion = readInt(object, "schemaVersion");
        corpus.corpusVersion = readString(object, "corpusVersion");
        corpus.sampleRateHz = readInt(object, "sampleRateHz");
        corpus.channels = readInt(object, "channels");
        corpus.clips = readArray<CorpusClip>(object, "clips", decodeClip);
        return corpus;
    });
}

Result<CorpusFile> CorpusFile::load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Error{kDomain, 2, "cannot open " + path.string()};
    }
    std::stringstream contents;
    contents << file.rdbuf();
    return parse(contents.str());
}

std::filesystem::path CorpusFile::audioPath(const std::filesystem::path& corpusPath,
                                            const Clip& clip) {
    return corpusPath.parent_path() / "wav" / (clip.id + ".wav");
}

Result<std::string> BenchmarkOutput::toJson() const {
    try {
        json document = {
            {"generatedAtIso", generatedAtIso},
            {"engine", engine},
            {"corpusVersion", corpusVersion},
            {"runsPerClip", runsPerClip},
            {"speechAuthStatus", speechAuthStatus},
            {"clips", encodeSummaries(clips)},
            {"corePipeline",
             {
                 {"runs", corePipeline.runs},
                 {"wavExportMedianMs", number("wavExportMedianMs", corePipeline.wavExportMedianMs)},
                 {"m4aExportMedianMs", number("m4aExportMedianMs", corePipeline.m4aExportMedianMs)},
                 {"docxExportMedianMs",
                  number("docxExportMedianMs", corePipeline.docxExportMedianMs)},
                 {"startRssMB", number("startRssMB", corePipeline.startRssMB)},
                 {"peakRssMB", number("peakRssMB", corePipeline.peakRssMB)},
                 {"endRssMB", number("endRssMB", corePipeline.endRssMB)},
             }},
        };
        if (packA) {
            document["packA"] = {
                {"id", packA->id},
                {"displayName", packA->displayName},
                {"available", packA->available},
                {"versionInfo", packA->versionInfo},
                {"coldInitMs", number("coldInitMs", packA->coldInitMs)},
                {"peakRssMB", number("peakRssMB", packA->peakRssMB)},
                {"clips", encodeSummaries(packA->clips)},
            };
            if (packA->packCheckMs) {
                document["packA"]["packCheckMs"] = number("packCheckMs", *packA->packCheckMs);
            }
        }
        // Recognizer output may hold broken UTF-8; it is replaced rather than failing the report.
        return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    } catch (const EncodeError& error) {
        return Error{kDomain, 3, "\"" + error.key + "\" is not a finite number"};
    }
}

Result<BenchmarkOutput> BenchmarkOutput::parse(const std::string& text) {
    return decodeDocument<BenchmarkOutput>(text, "the report", [](const json& object) {
        BenchmarkOutput output;
        output.generatedAtIso = readString(object, "generatedAtIso");
        output.engine = readString(object, "engine");
        output.corpusVersion = readString(object, "corpusVersion");
        output.runsPerClip = readInt(object, "runsPerClip");
        output.speechAuthStatus = readString(object, "speechAuthStatus");
        output.clips = readArray<ClipSummary>(object, "clips", decodeSummary);
        if (const json* pack = optionalValue(object, "packA")) {
            const json& packObject = requireObject(*pack, "\"packA\"");
            EngineBenchSummary summary;
            summary.id = readString(packObject, "id");
            summary.displayName = readString(packObject, "displayName");
            summary.available = readBool(packObject, "available");
            summary.versionInfo = readString(packObject, "versionInfo");
            summary.coldInitMs = readNumber(packObject, "coldInitMs");
            if (optionalValue(packObject, "packCheckMs")) {
                summary.packCheckMs = readNumber(packObject, "packCheckMs");
            }
            summary.peakRssMB = readNumber(packObject, "peakRssMB");
            summary.clips = readArray<ClipSummary>(packObject, "clips", decodeSummary);
            output.packA = std::move(summary);
        }
        const json& pipeline = requireObject(required(object, "corePipeline"), "\"corePipeline\"");
        output.corePipeline.runs = readInt(pipeline, "runs");
        output.corePipeline.wavExportMedianMs = readNumber(pipeline, "wavExportMedianMs");
        output.corePipeline.m4aExportMedianMs = readNumber(pipeline, "m4aExportMedianMs");
        output.corePipeline.docxExportMedianMs = readNumber(pipeline, "docxExportMedianMs");
        output.corePipeline.startRssMB = readNumber(pipeline, "startRssMB");
        output.corePipeline.peakRssMB = readNumber(pipeline, "peakRssMB");
        output.corePipeline.endRssMB = readNumber(pipeline, "endRssMB");
        return output;
    });
}

double roundTo(double value, int places) {
    double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;  // std::round takes halves away from zero
}

std::string isoTimestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

}  // namespace orvane::benchmark
