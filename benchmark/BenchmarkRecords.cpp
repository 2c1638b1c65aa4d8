/*
 * Converts the corpus and report documents between JSON text and plain records. Reading starts in
 * decodeDocument, which hands a reader to a decode function; readArray and nested carry it down
 * into arrays and child objects and bring failures back up. The decoders do not stop at a bad
 * field: they run to their end, and the reader's state then decides whether the record or the
 * error is returned. Writing goes through the encode functions, where number() throws on a figure
 * JSON cannot hold and toJson turns that into an error, so no partial text comes out.
 */
#include "benchmark/BenchmarkRecords.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/json/JsonObjectReader.h"

namespace orvane::benchmark {
namespace {

using nlohmann::json;

// Domain of the errors made here, told apart by code: 1 for text that is not JSON, 2 for a corpus
// file that cannot be opened, 3 for a figure that is not finite.
constexpr const char* kDomain = "OrvaneBenchmark";

using Reader = JsonObjectReader<json>;

// Decodes each object of an array the reader has checked; nothing after a failure.
template <typename Element, typename Decode>
std::vector<Element> readArray(Reader& read, const char* key, Decode decode) {
    // Stays empty when the reader gives no array. The loop does not look at read.ok(), so elements
    // after a bad one are still decoded; decodeDocument then discards the whole result.
    std::vector<Element> elements;
    if (const json* array = read.arrayOfObjects(key)) {
        for (const json& element : *array) {
            elements.push_back(decode(element, read));
        }
    }
    return elements;
}

// Nested objects report their failures through the document's reader, so the first one wins.
template <typename Decode>
auto nested(const json& object, Reader& outer, Decode decode) {
    // A child object gets a reader of its own, so its keys are looked up in that object and not in
    // the parent. The value is returned even after a failure, which spares the callers a branch;
    // the failure itself travels through outer.
    Reader read(object);
    auto value = decode(read);
    if (!read.ok()) {
        outer.fail(read.error());
    }
    return value;
}

// Common entry for both document types. The record leaves this function only when the reader is
// still ok after decode has finished, so callers never see a half-filled one.
template <typename T, typename Decode>
Result<T> decodeDocument(const std::string& text, Decode decode) {
    // The false argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    auto document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        return Error{kDomain, 1, "not valid JSON"};
    }
    Reader read(document);
    T value = decode(read);
    if (!read.ok()) {
        return read.error();
    }
    return value;
}

// addNoiseSnrDb is the one field read as optional, so a clip without it still loads.
CorpusClip decodeClip(const json& object, Reader& outer) {
    return nested(object, outer, [](Reader& read) {
        CorpusClip clip;
        clip.id = read.string("id");
        clip.locale = read.string("locale");
        clip.metric = read.string("metric");
        clip.voice = read.string("voice");
        clip.rateWpm = read.integer("rateWpm");
        clip.addNoiseSnrDb = read.optionalNumber("addNoiseSnrDb");
        clip.reference = read.string("reference");
        return clip;
    });
}

// Writing: figures that JSON cannot carry make the whole report fail.
struct EncodeError {
    std::string key;
};

// The JSON library would write NaN or infinity as null, which the strict reader would then refuse
// as a number. Throwing here lets the check sit inside the initializer lists below without an
// error path at each level.
json number(const char* key, double value) {
    if (!std::isfinite(value)) {
        throw EncodeError{key};
    }
    return value;
}

// The key "error" is written only for a failed run, matching optionalString in decodeSample.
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
    // Created as an array explicitly: a default json value is null, so a clip without samples
    // would otherwise be written as null instead of [].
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

// Used for the system recognizer's clips and for those of the pack, so both lists have the same
// shape. An empty list gives [].
json encodeSummaries(const std::vector<ClipSummary>& clips) {
    json array = json::array();
    for (const auto& clip : clips) {
        array.push_back(encodeSummary(clip));
    }
    return array;
}

// Counterpart of encodeSample. A key renamed or added on one side has to change on the other too,
// and a new required key makes reports written before it fail to parse; read it as optional to
// keep them readable.
ClipRunSample decodeSample(const json& object, Reader& outer) {
    return nested(object, outer, [](Reader& read) {
        ClipRunSample sample;
        sample.runIndex = read.integer("runIndex");
        sample.wallMs = read.number("wallMs");
        sample.ttfsMs = read.number("ttfsMs");
        sample.rtf = read.number("rtf");
        sample.errorRate = read.number("errorRate");
        sample.hypothesisChars = read.integer("hypothesisChars");
        sample.onDevice = read.boolean("onDevice");
        sample.error = read.optionalString("error");
        return sample;
    });
}

// Counterpart of encodeSummary. The medians and extremes are taken as stored and are not
// recomputed from the samples or compared with them.
ClipSummary decodeSummary(const json& object, Reader& outer) {
    return nested(object, outer, [](Reader& read) {
        ClipSummary clip;
        clip.id = read.string("id");
        clip.locale = read.string("locale");
        clip.metric = read.string("metric");
        clip.audioDurationSec = read.number("audioDurationSec");
        clip.runs = read.integer("runs");
        clip.errorCount = read.integer("errorCount");
        clip.onDevice = read.boolean("onDevice");
        clip.medianErrorRate = read.number("medianErrorRate");
        clip.minErrorRate = read.number("minErrorRate");
        clip.maxErrorRate = read.number("maxErrorRate");
        clip.medianWallMs = read.number("medianWallMs");
        clip.p95WallMs = read.number("p95WallMs");
        clip.minWallMs = read.number("minWallMs");
        clip.maxWallMs = read.number("maxWallMs");
        clip.medianTtfsMs = read.number("medianTtfsMs");
        clip.medianRtf = read.number("medianRtf");
        clip.sampleHypothesis = read.string("sampleHypothesis");
        // Passes this clip's reader, so a bad sample fails the clip, then the list holding it,
        // then the document.
        clip.samples = readArray<ClipRunSample>(read, "samples", decodeSample);
        return clip;
    });
}

// packCheckMs is read as optional because toJson leaves the key out when there is no value.
EngineBenchSummary decodePack(const json& object, Reader& outer) {
    return nested(object, outer, [](Reader& read) {
        EngineBenchSummary summary;
        summary.id = read.string("id");
        summary.displayName = read.string("displayName");
        summary.available = read.boolean("available");
        summary.versionInfo = read.string("versionInfo");
        summary.coldInitMs = read.number("coldInitMs");
        summary.packCheckMs = read.optionalNumber("packCheckMs");
        summary.peakRssMB = read.number("peakRssMB");
        summary.clips = readArray<ClipSummary>(read, "clips", decodeSummary);
        return summary;
    });
}

// The matching encoder is written inline in toJson, so the two key lists must be kept in step by
// hand.
CorePipelineBench decodePipeline(const json& object, Reader& outer) {
    return nested(object, outer, [](Reader& read) {
        CorePipelineBench pipeline;
        pipeline.runs = read.integer("runs");
        pipeline.wavExportMedianMs = read.number("wavExportMedianMs");
        pipeline.m4aExportMedianMs = read.number("m4aExportMedianMs");
        pipeline.docxExportMedianMs = read.number("docxExportMedianMs");
        pipeline.startRssMB = read.number("startRssMB");
        pipeline.peakRssMB = read.number("peakRssMB");
        pipeline.endRssMB = read.number("endRssMB");
        return pipeline;
    });
}

}  // namespace

// Keeps schemaVersion as read without comparing it to a supported number; an empty clips array is
// accepted.
Result<CorpusFile> CorpusFile::parse(const std::string& text) {
    return decodeDocument<CorpusFile>(text, [](Reader& read) {
        CorpusFile corpus;
        corpus.schemaVersion = read.integer("schemaVersion");
        corpus.corpusVersion = read.string("corpusVersion");
        corpus.sampleRateHz = read.integer("sampleRateHz");
        corpus.channels = read.integer("channels");
        corpus.clips = readArray<CorpusClip>(read, "clips", decodeClip);
        return corpus;
    });
}

// Only a failed open gives code 2. An empty file opens well, yields empty text and so ends as code
// 1, "not valid JSON".
Result<CorpusFile> CorpusFile::load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Error{kDomain, 2, "cannot open " + path.string()};
    }
    std::stringstream contents;
    contents << file.rdbuf();
    return parse(contents.str());
}

// For corpus "data/ground_truth.json" and id "a1" this gives "data/wav/a1.wav"; a corpus given as
// a bare file name leads to "wav/a1.wav" under the working directory. The file is not checked for
// existence.
std::filesystem::path CorpusFile::audioPath(const std::filesystem::path& corpusPath,
                                            const Clip& clip) {
    return corpusPath.parent_path() / "wav" / (clip.id + ".wav");
}

Result<std::string> BenchmarkOutput::toJson() const {
    try {
        // The default json type stores object keys in a sorted map, so the order of the entries
        // here has no effect on the text.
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
        // Without a pack the key is left out rather than set to null, which is the form parse
        // reads back as an empty optional.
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
        // The message names the key but not the clip or run it came from, as the exception may
        // start several levels down.
        return Error{kDomain, 3, "\"" + error.key + "\" is not a finite number"};
    }
}

Result<BenchmarkOutput> BenchmarkOutput::parse(const std::string& text) {
    return decodeDocument<BenchmarkOutput>(text, [](Reader& read) {
        BenchmarkOutput output;
        output.generatedAtIso = read.string("generatedAtIso");
        output.engine = read.string("engine");
        output.corpusVersion = read.string("corpusVersion");
        output.runsPerClip = read.integer("runsPerClip");
        output.speechAuthStatus = read.string("speechAuthStatus");
        output.clips = readArray<ClipSummary>(read, "clips", decodeSummary);
        // packA may be absent and then stays empty, while corePipeline goes through the required
        // form of the lookup.
        if (const json* pack = read.optionalObject("packA")) {
            output.packA = decodePack(*pack, read);
        }
        if (const json* pipeline = read.object("corePipeline")) {
            output.corePipeline = decodePipeline(*pipeline, read);
        }
        return output;
    });
}

// For 12.345 and 1 place: scale 10, 123.45 rounds to 123, result 12.3. A negative count rounds
// left of the point: 1234 with -2 gives 1200.
double roundTo(double value, int places) {
    double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;  // std::round takes halves away from zero
}

std::string isoTimestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the caller's struct, so concurrent calls share no static buffer.
    gmtime_r(&now, &utc);
    // A four-digit year needs 20 characters and the terminator, which fits.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buffer;
}

}  // namespace orvane::benchmark
