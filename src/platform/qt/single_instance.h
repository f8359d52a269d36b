#pragma once

// The link between starts of the window program over a local socket in the user's runtime folder,
// one per display. A lock file beside it says which start holds the link; a start that crashed
// leaves a lock naming a dead process and a socket nobody listens on, and the next start takes both
// over, so neither ever blocks a new start.

#include "platform/instance_link.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalSocket;
class QLockFile;

namespace stampwell::platform::qt {

class QtInstanceLink : public QObject, public InstanceLink {
    Q_OBJECT
public:
    // `linkName` tells displays apart; it becomes part of two file names in `folder`.
    QtInstanceLink(const QString& folder, const QString& linkName);
    ~QtInstanceLink() override;

    bool claim() override;
    bool handOver(const QStringList& paths) override;

    // Receives the paths of later starts, on the event loop, once their receipt has been confirmed.
    void setReceiver(std::function<void(const QStringList&)> receiver) { receiver_ = std::move(receiver); }

    QString socketPath() const;

private:
    void acceptConnections();
    void readHandOver(QLocalSocket* socket);

    QString folder_;
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void(const QStringList&)> receiver_;
};

// The link of this session's display, or nothing when the program shows no window on a real display
// (the offscreen platform of tests and scripts), where each start stays on its own.
std::unique_ptr<QtInstanceLink> displayInstanceLink();

// What tells displays apart in file names: ":0" and ":0.0" are one X display.
QString linkNameFor(const QString& platform, const QString& display);

}  // namespace stampwell::platform::qt
