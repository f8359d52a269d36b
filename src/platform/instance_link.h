#pragma once

// The link between starts of the window program in one user session on one display: the first start
// holds it and keeps the window; a later start hands its paths over and ends.

#include <QStringList>

namespace stampwell::platform {

class InstanceLink {
public:
    virtual ~InstanceLink() = default;
    // Makes this start the one that keeps the window; false while another living start holds the link.
    virtual bool claim() = 0;
    // Gives `paths` to the start that holds the link; true once it has confirmed their receipt.
    virtual bool handOver(const QStringList& paths) = 0;
};

}  // namespace stampwell::platform
