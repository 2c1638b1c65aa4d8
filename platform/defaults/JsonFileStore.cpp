/*
 * Loads preferences from a JSON file into the in-memory store it builds on, and writes the whole
 * document back on a change. Loading happens before the object is constructed and settles three
 * things: the starting values, whether saving is allowed at all, and what to tell the person.
 * Entries of a kind the store cannot represent are carried along as JSON text and written back
 * with the rest. A file that cannot be read is moved aside before anything may be saved in its
 * place; where that fails, saving stays off for the life of the store. Failures are printed to
 * stderr and also kept as a problem text that a listener can follow.
 */
#include "platform/defaults/JsonFileStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/files/PrivateFiles.h"
#include "platform/text/Base64.h"

namespace orvane::defaults {

namespace {

using nlohmann::json;

// Byte values are stored as an object with this single key, so the bytes of "abc" become
// {"base64": "YWJj"}. Files already saved depend on the name: under another one, their byte values
// would load as foreign entries.
constexpr const char* kBytesKey = "base64";
// Far deeper than any preferences, far shallower than what the stack holds.
constexpr int kMaxNesting = 64;

// For contents that decode() turns down; open() passes on only the description, inside a longer
// sentence.
Error formatError(std::string description) {
    return Error{kErrorDomain, 10, std::move(description)};
}

// An empty HOME counts as unset, and the account database is asked instead. The strings in the
// passwd entry live in the local buffer, so the folder is copied into a path before returning. A
// lookup that fails, or an entry without a folder, gives nullopt.
std::optional<std::filesystem::path> homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home);
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return std::filesystem::path(found->pw_dir);
    }
    return std::nullopt;
}

// The stamp has no colons or spaces, as it becomes part of a file name. It takes 16 characters for
// a four-digit year, well within the array.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A free name beside `file` for keeping an unreadable copy.
std::filesystem::path asideName(const std::filesystem::path& file) {
    // Two copies made within the same second would share a stamp, so a taken name gets "-2", then
    // "-3" and so on. The status is that of the name itself, not of a link's target, so a dangling
    // symbolic link also counts as taken. If the status cannot be read, the name counts as free
    // and the loop ends.
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    std::filesystem::path candidate = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, error));
         ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// Fixes the location once, so that a later change of working directory does not send saves to
// another folder.
Result<std::filesystem::path> absolutePath(const std::filesystem::path& file) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(file, error);
    if (error) {
        return Error{kErrorDomain, 5,
                     "Preferences cannot be saved: " + file.string() + " has no absolute form."};
    }
    return absolute;
}

// Lets an error's description continue a sentence already begun. Only an ASCII capital changes;
// text that starts with anything else, a multi-byte UTF-8 character included, stays as it is.
std::string lowercaseFirst(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

void report(const std::string& message) {
    std::fprintf(stderr, "Orvane: %s\n", message.c_str());
}

}  // namespace

// Everything open() finds out, gathered first because the base class takes its values at
// construction. When unwritable is set, didChange() returns that error and never touches the file.
struct JsonFileStore::Opened {
    std::filesystem::path file;
    Contents contents;
    std::optional<Error> unwritable;
    // What the person is told in the program.
    std::optional<std::string> problem;
};

namespace {

std::string unsavedProblem(const std::string& reason, const std::filesystem::path& folder) {
    return "Orvane cannot save its settings (" + reason +
           "). Changes last only until Orvane quits: make " + folder.string() +
           " writable, or free disk space, then restart Orvane.";
}

}  // namespace

Result<std::filesystem::path> JsonFileStore::defaultPath() {
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is ignored like an unset one, and the home folder's .config is
    // used.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        config = xdg;
    } else if (const auto home = homeFolder()) {
        config = *home / ".config";
    } else {
        return Error{kErrorDomain, 5,
                     "Preferences cannot be saved: neither XDG_CONFIG_HOME nor a home folder is "
                     "known."};
    }
    return config / "orvane" / "preferences.json";
}

JsonFileStore::JsonFileStore() : JsonFileStore(open(defaultPath())) {}

JsonFileStore::JsonFileStore(std::filesystem::path file)
    : JsonFileStore(open(absolutePath(file))) {}

// The values and the foreign entries are separate members of contents, so moving the first into
// the base leaves the second intact for foreign_.
JsonFileStore::JsonFileStore(Opened opened)
    : MemoryStore(std::move(opened.contents.values)),
      file_(std::move(opened.file)),
      unwritable_(std::move(opened.unwritable)),
      foreign_(std::move(opened.contents.foreign)),
      problem_(std::move(opened.problem)) {}

JsonFileStore::Opened JsonFileStore::open(Result<std::filesystem::path> located) {
    // With no path there is nothing to read or move: the store starts empty, and each later save
    // returns this same error.
    if (!located) {
        report(located.error().description);
        return {{},
                {},
                located.error(),
                "Orvane cannot save its settings: neither XDG_CONFIG_HOME nor a home folder is "
                "known. Changes last only until Orvane quits."};
    }
    const std::filesystem::path file = std::move(located).value();
    const std::filesystem::path folder = file.parent_path();
    // A folder we may not write (another user's, say) still lets us read what it holds: only
    // the writes are refused, and nothing in it is moved.
    std::optional<Error> unwritable;
    // Set together with unwritable, which is why the last use below may dereference it after
    // testing only unwritable.
    std::optional<std::string> unsaved;
    if (auto made = files::ensurePrivateDirectory(folder); !made) {
        unwritable =
            Error{kErrorDomain, 4,
                  "Preferences cannot be saved: " + lowercaseFirst(made.error().description)};
        unsaved = unsavedProblem(lowercaseFirst(made.error().description), folder);
    }
    std::string problem;
    auto text = files::readWholeFile(file, kMaxFileBytes);
    if (!text) {
        // A missing file is the normal first start: defaults apply, and there is a problem to tell
        // only if the folder cannot be used.
        if (text.error().code == ENOENT) {
            if (unwritable) {
                report(unwritable->description +
                       ". Preferences start from defaults and changes "
                       "last until Orvane quits.");
            }
            return {file, {}, std::move(unwritable), std::move(unsaved)};
        }
        problem = text.error().description;
    } else {
        // From here a file that was read but does not decode is handled like one that could not be
        // read; only the wording in problem differs.
        auto contents = decode(text.value());
        if (contents) {
            if (unwritable) {
                report(unwritable->description + ". The preferences in " + file.string() +
                       " are used as they are; changes last until Orvane quits.");
            }
            return {file, std::move(contents).value(), std::move(unwritable), std::move(unsaved)};
        }
        problem = "it is not a valid preferences file (" + contents.error().description + ")";
    }

    if (unwritable) {
        report("Could not read the preferences file " + file.string() + ": " + problem +
               ". It is left as it is, preferences start from defaults, and " +
               lowercaseFirst(unwritable->description) + ".");
        return {file,
                {},
                std::move(unwritable),
                "Orvane could not read its settings file " + file.string() +
                    " and started with default settings. " + *unsaved};
    }
    // The folder can be written, so the next save would replace the unreadable file. Renaming it
    // first keeps its contents for the person to recover.
    const std::filesystem::path aside = asideName(file);
    std::error_code renameError;
    std::filesystem::rename(file, aside, renameError);
    if (!renameError) {
        report("Could not read the preferences file " + file.string() + ": " + problem +
               ". It was kept as " + aside.string() + ", and preferences start from defaults.");
        return {file,
                {},
                std::nullopt,
                "Orvane could not read its settings file and started with default settings. "
                "The old file was kept as " +
                    aside.string() + "."};
    }
    report("Could not read the preferences file " + file.string() + ": " + problem +
           ". It could not be moved aside (" + renameError.message() +
           "), so it is left as it is and changed preferences will not be saved.");
    // With the old file still in place, a save would overwrite it. Returning an error as
    // unwritable makes didChange() refuse every save and so protects the file.
    return {file,
            {},
            Error{kErrorDomain, 4,
                  "Preferences are not saved: the unreadable file " + file.string() +
                      " could not be moved aside."},
            "Orvane could not read its settings file " + file.string() +
                " and started with default settings. Changes last only until Orvane quits: "
                "move that file away, then restart Orvane."};
}

Status JsonFileStore::didChange(const Values& values) {
    if (unwritable_) {
        return *unwritable_;
    }
    // A key the program stores is the program's again.
    std::erase_if(foreign_, [&](const auto& entry) { return values.contains(entry.first); });
    Status written = files::writeFileAtomically(file_, encode(values, foreign_), 0600);
    if (!written) {
        // Only the first failure in a run is printed, while the problem text is updated on each
        // one, as the reason may change.
        if (!writeFailed_) {
            report(written.error().description);
        }
        writeFailed_ = true;
        setProblem(unsavedProblem(written.error().description, file_.parent_path()));
    } else if (writeFailed_) {
        writeFailed_ = false;
        setProblem(std::nullopt);
    }
    return written;
}

std::optional<std::string> JsonFileStore::problem() const {
    std::lock_guard lock(problemMutex_);
    return problem_;
}

void JsonFileStore::setProblemListener(std::function<void()> listener) {
    problemListener_.set(std::move(listener));
}

void JsonFileStore::setProblem(std::optional<std::string> problem) {
    {
        // The lock covers only the comparison and the assignment. It is released before the
        // listener runs, so the listener can call problem() without deadlock. An unchanged text
        // returns early and notifies nobody.
        std::lock_guard lock(problemMutex_);
        if (problem_ == problem) {
            return;
        }
        problem_ = std::move(problem);
    }
    if (auto listener = problemListener_.get()) {
        (*listener)();
    }
}

std::string JsonFileStore::encode(const Values& values, const Foreign& foreign) {
    json document = json::object();
    for (const auto& [key, text] : foreign) {
        if (!values.contains(key)) {
            // The text came from dump() in decode(), so it parses again.
            document[key] = json::parse(text);
        }
    }
    for (const auto& [key, value] : values) {
        std::visit(
            [&, &key = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Bytes>) {
                    document[key] = json::object({{kBytesKey, base64Encode(v)}});
                } else {
                    // A whole-number double keeps its kind: 2.0 is written as "2.0" and loads as a
                    // double, whereas the integer 2 is written as "2".
                    document[key] = v;
                }
            },
            value);
    }
    // Keys and texts were checked as UTF-8 when stored, so dumping cannot fail.
    return document.dump(2) + "\n";
}

Result<JsonFileStore::Contents> JsonFileStore::decode(std::string_view text) {
    json document;
    int deepest = 0;
    try {
        // The callback returns true to keep every element; it is there only to record the greatest
        // depth met.
        document = json::parse(text, [&deepest](int depth, json::parse_event_t, json&) {
            deepest = std::max(deepest, depth);
            return true;
        });
    } catch (const json::exception& e) {
        return formatError(e.what());
    }
    // Parsing nests without limit, writing a value back recurses once per level.
    if (deepest > kMaxNesting) {
        // Turning the file down here keeps the recursive dump() of foreign entries, below and in
        // encode(), to a bounded depth.
        return formatError("its values are nested more deeply than a preferences file holds");
    }
    if (!document.is_object()) {
        return formatError("the file does not hold a JSON object");
    }
    Contents contents;
    Values& values = contents.values;
    for (const auto& [key, item] : document.items()) {
        // Kept for whoever wrote it; the program reads the key as absent.
        const auto unknown = [&contents, &key = key, &item = item] {
            // Stored as compact JSON text, which encode() parses back into the document.
            contents.foreign.emplace(key, item.dump());
        };
        switch (item.type()) {
            case json::value_t::boolean:
                values.emplace(key, item.get<bool>());
                break;
            case json::value_t::number_integer:
                values.emplace(key, item.get<std::int64_t>());
                break;
            // The parser gives non-negative integers this type and negative ones the signed type,
            // so an ordinary 5 arrives here. 9223372036854775807 still fits the store's signed
            // type; one more is kept as foreign rather than wrapping to a negative number.
            case json::value_t::number_unsigned: {
                const auto number = item.get<std::uint64_t>();
                if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                    unknown();
                    break;
                }
                values.emplace(key, static_cast<std::int64_t>(number));
                break;
            }
            case json::value_t::number_float:
                if (!std::isfinite(item.get<double>())) {
                    unknown();
                    break;
                }
                values.emplace(key, item.get<double>());
                break;
            case json::value_t::string:
                values.emplace(key, item.get<std::string>());
                break;
            case json::value_t::object: {
                const auto encoded = item.find(kBytesKey);
                // Only an object with exactly this one key and a string under it stands for bytes.
                // {"base64": "YWJj", "note": 1} has two keys, so it is kept whole as foreign.
                if (item.size() != 1 || encoded == item.end() || !encoded->is_string()) {
                    unknown();
                    break;
                }
                auto bytes = base64Decode(encoded->get<std::string>());
                if (!bytes) {
                    unknown();
                    break;
                }
                values.emplace(key, std::move(*bytes));
                break;
            }
            // Null and arrays end up here.
            default:
                unknown();
                break;
        }
    }
    return contents;
}

}  // namespace orvane::defaults
