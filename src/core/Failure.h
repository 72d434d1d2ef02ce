#pragma once

#include <QString>
#include <stdexcept>

namespace core {

// A failure of what lies under a business event (the database, its connection), as
// opposed to a refusal by a rule: nothing of the event was kept, the user can try
// again. It carries the technical detail for the program's log; the user is shown one
// plain message instead.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &detail)
        : std::runtime_error(detail.toStdString())
    {
    }

    QString detail() const { return QString::fromStdString(what()); }
    // The connection to a database server is gone (it is opened again on the next event).
    virtual bool connectionLost() const { return false; }
    // Another workstation held what the event needed for longer than it waited.
    virtual bool busy() const { return false; }
};

} // namespace core
