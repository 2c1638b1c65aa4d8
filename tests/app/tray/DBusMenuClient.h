#pragma once
// A tray host's view of a program's menu: it finds the program's StatusNotifierItem through
// the watcher on the session bus and reads and clicks the exported com.canonical.dbusmenu rows
// as a panel does, remembering nothing but what the bus told it. Its own bus connection, so
// the calls travel through the bus daemon; each waits at most a few seconds while Qt's loop
// runs (the program under test answers from the same thread).

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace orvane::testing {

struct DBusMenuRow {
    int id = 0;
    QVariantMap properties;

    bool isSeparator() const;
    // The label as a host shows it: "_" marks the mnemonic and "__" is a plain "_".
    QString shownLabel() const;
    // The character a host underlines as the mnemonic, if any (Qt-based hosts such as LXQt
    // show it: under a space or a sign it reads as a stray "_").
    std::optional<QChar> mnemonic() const;
    bool enabled() const;
    // 1 checked, 0 not, -1 for a row that is no switch.
    int toggleState() const;
    QList<QStringList> shortcut() const;
};

class DBusMenuClient : public QObject {
    Q_OBJECT

  public:
    // Connects to the session bus as a client of its own.
    DBusMenuClient();
    ~DBusMenuClient() override;

    // Finds the one registered item and its menu, waiting up to a few seconds for it.
    bool findMenu();
    // The item's bus name and object path, for the StatusNotifierItem calls.
    const QString& itemService() const { return service_; }

    // GetLayout of the whole menu: its revision and the rows under the root, top to bottom.
    std::optional<std::vector<DBusMenuRow>> layout(unsigned* revision = nullptr);
    // GetGroupProperties of rows known from an earlier layout.
    std::optional<std::vector<DBusMenuRow>> rows(const QList<int>& ids);
    // Event(id, eventId): "clicked", "opened", "closed".
    bool event(int id, const QString& eventId);
    // The item's Activate(x, y): a host's left click on the icon.
    bool activate(int x, int y);

    // Change signals the menu sent since the client found it (LayoutUpdated and
    // ItemsPropertiesUpdated).
    int changeSignals() const { return changeSignals_; }

  private slots:
    void onChange();

  private:
    std::optional<QDBusMessage> call(const QDBusMessage& message);

    QDBusConnection bus_;
    QString service_;
    QString itemPath_;
    QString menuPath_;
    int changeSignals_ = 0;
};

}  // namespace orvane::testing
