/*
 * Plays the tray host's side of the menu protocol over D-Bus and turns the replies into flat lists
 * of rows. Finding the menu comes first: it stores the service and the two object paths that the
 * later calls address, and subscribes to the menu's change signals. Requests go through one helper
 * that keeps Qt's event loop running until the reply, an error or the timeout. Failures come back
 * as an empty optional or false, so callers must check before reading rows.
 */
#include "tests/app/tray/DBusMenuClient.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include "tests/app/WaitForEvents.h"

namespace orvane::testing {

namespace {

constexpr int kCallTimeoutMs = 5000;
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

// Recurses because a variant may hold another variant; anything else comes back unchanged.
QVariant plain(const QVariant& value) {
    if (value.canConvert<QDBusVariant>()) {
        return plain(value.value<QDBusVariant>().variant());
    }
    return value;
}

QVariantMap readProperties(const QDBusArgument& argument) {
    QVariantMap properties;
    argument >> properties;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        it.value() = plain(it.value());
    }
    return properties;
}

// One (ia{sv}av) layout node; its children are appended to `rows` when `depth` > 0.
void readLayoutNode(const QDBusArgument& argument, std::vector<DBusMenuRow>& rows, int depth) {
    // QDBusArgument is read as a stream, so the steps must follow the wire order: id, properties,
    // then the children, each wrapped in a variant.
    argument.beginStructure();
    DBusMenuRow row;
    argument >> row.id;
    row.properties = readProperties(argument);
    // The root at depth 0 is only a container and is left out. A row is pushed before its children
    // are read, so submenu rows directly follow their parent in the same flat list.
    if (depth > 0) {
        rows.push_back(row);
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        readLayoutNode(child.variant().value<QDBusArgument>(), rows, depth + 1);
    }
    argument.endArray();
    argument.endStructure();
}

}  // namespace

bool DBusMenuRow::isSeparator() const {
    return properties.value("type").toString() == "separator";
}

QString DBusMenuRow::shownLabel() const {
    const QString label = properties.value("label").toString();
    QString shown;
    // "Save__as _Now" becomes "Save_as Now": the pair yields one "_" and skips its second half,
    // while the single mark is dropped. A lone "_" at the end is dropped too.
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == '_') {
            if (i + 1 < label.size() && label[i + 1] == '_') {
                shown += '_';
                ++i;
            }
            continue;
        }
        shown += label[i];
    }
    return shown;
}

std::optional<QChar> DBusMenuRow::mnemonic() const {
    const QString label = properties.value("label").toString();
    // Stopping one short of the end keeps label[i + 1] valid. Pairs are skipped whole, so "a__b_c"
    // gives 'c', not 'b'.
    for (qsizetype i = 0; i + 1 < label.size(); ++i) {
        if (label[i] == '_') {
            if (label[i + 1] != '_') {
                return label[i + 1];
            }
            ++i;
        }
    }
    return std::nullopt;
}

bool DBusMenuRow::enabled() const {
    // A row without the property counts as enabled.
    return properties.value("enabled", true).toBool();
}

int DBusMenuRow::toggleState() const {
    // With a toggle-type but no toggle-state, the invalid variant converts to 0, so the row reads
    // as unchecked.
    return properties.contains("toggle-type") ? properties.value("toggle-state").toInt() : -1;
}

QList<QStringList> DBusMenuRow::shortcut() const {
    QList<QStringList> chords;
    const QVariant value = properties.value("shortcut");
    // A missing shortcut is an invalid variant and ends here as an empty list.
    if (!value.canConvert<QDBusArgument>()) {
        return chords;
    }
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QStringList chord;
        argument >> chord;
        chords << chord;
    }
    argument.endArray();
    return chords;
}

DBusMenuClient::DBusMenuClient()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("orvane-test-tray-host"))) {}

DBusMenuClient::~DBusMenuClient() {
    QDBusConnection::disconnectFromBus(QStringLiteral("orvane-test-tray-host"));
}

std::optional<QDBusMessage> DBusMenuClient::call(const QDBusMessage& message) {
    QDBusPendingCall pending = bus_.asyncCall(message, kCallTimeoutMs);
    // Waiting one second longer than the D-Bus timeout lets a silent peer end as an error reply
    // before the wait itself gives up.
    if (!waitFor([&] { return pending.isFinished(); }, kCallTimeoutMs + 1000) ||
        pending.isError()) {
        return std::nullopt;
    }
    return pending.reply();
}

bool DBusMenuClient::findMenu() {
    QElapsedTimer clock;
    clock.start();
    // The limit is checked between rounds only, so a slow call can run past it.
    while (clock.elapsed() < 5000) {
        auto items = call(QDBusMessage::createMethodCall("org.kde.StatusNotifierWatcher",
                                                         "/StatusNotifierWatcher",
                                                         "org.freedesktop.DBus.Properties", "Get")
                          << QStringLiteral("org.kde.StatusNotifierWatcher")
                          << QStringLiteral("RegisteredStatusNotifierItems"));
        const QStringList registered =
            items ? plain(items->arguments().value(0)).toStringList() : QStringList();
        // None or several registered items means another round; a failed query counts as none.
        if (registered.size() == 1) {
            // "service/path", or the service alone for the standard path.
            const QString entry = registered.first();
            // ":1.42/Some/Path" splits into ":1.42" and "/Some/Path"; the slash stays with the
            // path.
            const qsizetype slash = entry.indexOf('/');
            service_ = slash < 0 ? entry : entry.left(slash);
            itemPath_ = slash < 0 ? "/StatusNotifierItem" : entry.mid(slash);
            auto menu =
                call(QDBusMessage::createMethodCall(service_, itemPath_,
                                                    "org.freedesktop.DBus.Properties", "Get")
                     << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu"));
            if (menu) {
                menuPath_ = plain(menu->arguments().value(0)).value<QDBusObjectPath>().path();
                // The slot takes no arguments, which Qt allows for signals that carry some.
                bus_.connect(service_, menuPath_, kMenuInterface, "LayoutUpdated", this,
                             SLOT(onChange()));
                bus_.connect(service_, menuPath_, kMenuInterface, "ItemsPropertiesUpdated", this,
                             SLOT(onChange()));
                // A menu path that is empty or "/NO_DBUSMENU" ends the search at once with false,
                // without another round.
                return !menuPath_.isEmpty() && menuPath_ != "/NO_DBUSMENU";
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return false;
}

std::optional<std::vector<DBusMenuRow>> DBusMenuClient::layout(unsigned* revision) {
    // Parent 0 is the root, depth -1 means all levels, and the empty list asks for every property.
    auto reply =
        call(QDBusMessage::createMethodCall(service_, menuPath_, kMenuInterface, "GetLayout")
             << 0 << -1 << QStringList());
    if (!reply || reply->arguments().size() != 2) {
        return std::nullopt;
    }
    if (revision) {
        *revision = reply->arguments()[0].toUInt();
    }
    std::vector<DBusMenuRow> rows;
    readLayoutNode(reply->arguments()[1].value<QDBusArgument>(), rows, 0);
    return rows;
}

std::optional<std::vector<DBusMenuRow>> DBusMenuClient::rows(const QList<int>& ids) {
    auto reply = call(
        QDBusMessage::createMethodCall(service_, menuPath_, kMenuInterface, "GetGroupProperties")
        << QVariant::fromValue(ids) << QStringList());
    if (!reply || reply->arguments().size() != 1) {
        return std::nullopt;
    }
    std::vector<DBusMenuRow> rows;
    // Must stay const: beginStructure() and endStructure() have non-const overloads that write
    // instead of read.
    const QDBusArgument argument = reply->arguments()[0].value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        argument.beginStructure();
        DBusMenuRow row;
        argument >> row.id;
        row.properties = readProperties(argument);
        argument.endStructure();
        // Rows keep the order of the reply and are not matched against `ids`.
        rows.push_back(row);
    }
    argument.endArray();
    return rows;
}

bool DBusMenuClient::event(int id, const QString& eventId) {
    // The argument types form the call's signature: QDBusVariant makes the data a variant and 0u
    // makes the timestamp unsigned.
    auto reply = call(QDBusMessage::createMethodCall(service_, menuPath_, kMenuInterface, "Event")
                      << id << eventId << QVariant::fromValue(QDBusVariant(QVariant(0))) << 0u);
    // True means that a reply came, not that the row's action had an effect.
    return reply.has_value();
}

bool DBusMenuClient::activate(int x, int y) {
    // Addresses the item's own path, not the menu's.
    return call(QDBusMessage::createMethodCall(service_, itemPath_, "org.kde.StatusNotifierItem",
                                               "Activate")
                << x << y)
        .has_value();
}

void DBusMenuClient::onChange() {
    // Both signals share this counter, and it moves only while the event loop delivers them, so
    // tests must process events before comparing values.
    ++changeSignals_;
}

}  // namespace orvane::testing
